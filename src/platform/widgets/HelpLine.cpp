#include "HelpLine.h"

#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionFrame>

namespace platform {

HelpLine::HelpLine(QWidget* parent) : QLineEdit(parent), base(font())
{
    setReadOnly(true);
    // It only shows: with the keyboard focus (the first control to take it, when a dialog
    // closes) its text would come up selected.
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::ArrowCursor);
    connect(this, &QLineEdit::textChanged, this, [this] { fit(); });
}

void HelpLine::setBaseFont(const QFont& font)
{
    base = font;
    fit();
}

void HelpLine::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    fit();
}

void HelpLine::fit()
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect inside = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    // Room for the text: the contents less the line edit's own side margins and the cursor.
    const int room = inside.width() - 2 * 2 - 1;
    QFont f = base;
    const double step = 0.25;
    while (QFontMetrics(f).horizontalAdvance(text()) > room &&
           f.pointSizeF() - step >= smallestPointSize)
        f.setPointSizeF(f.pointSizeF() - step);
    if (font() != f) setFont(f);
    const bool fits = QFontMetrics(f).horizontalAdvance(text()) <= room;
    setAlignment(fits ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    setCursorPosition(0);
}

} // namespace platform
