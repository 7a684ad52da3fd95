#include "QuoteGrid.h"

namespace views {

const QString QuoteGrid::headingLine = QStringLiteral(
    " Nome                 Var%  Ultimo  Ora   Apert.    Min    Max   Uff.  Rifer.");

QuoteGrid::QuoteGrid(quotes::QuoteStore& s, quotes::CaptureState& st, const quotes::QuoteFiles& f,
                     quotes::ChartSlotTable& cs, quotes::MoverLists& m, quotes::RowCapture& rc,
                     platform::ControlSet& c, platform::WorkFolder& w)
    : store(s), state(st), files(f), chartSlots(cs), movers(m), capture(rc), controls(c),
      folder(w)
{
}

void QuoteGrid::SetupGrid()
{
    store.setCell(0, 0, QStringLiteral("Num."));
    store.setCell(0, 1, headingLine);
}

void QuoteGrid::Grid1Click(int) {}
void QuoteGrid::SelectSecurityFromLine(const QString&) {}
bool QuoteGrid::RestoreGridList()
{
    return false;
}
bool QuoteGrid::SaveGridList()
{
    return false;
}

} // namespace views
