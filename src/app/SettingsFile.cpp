/*
 * Writes the channel name, the keys and places of ten chart windows, and the places of the text
 * and main windows as 13 lines of text, and puts them back from that text. settingsText and
 * applySettings have to agree on the order of lines and fields, because a line's meaning comes
 * from its position alone. Reading goes from the folder through applySettings straight into the
 * controls and chart slots, line by line, and ends at the first line that lacks a needed comma.
 * RestoreArrangement then announces the reload, and Program initialises again.
 */
#include "SettingsFile.h"

#include <platform/Dialogs.h>
#include <platform/TextForms.h>

#include <cmath>

namespace app {

namespace {

// The marks are only written: reading drops the first character of a line without looking at it.
constexpr QChar channelMark = QLatin1Char('#');
constexpr QChar chartMark = QLatin1Char('>');
constexpr QChar placeMark = QLatin1Char('<');
constexpr int firstChartLine = 2;
constexpr int textWindowLine = 12;
constexpr int mainWindowLine = 13;
constexpr qint64 settingsHeadBytes = 64 * 1024;
// Places beyond this many twips either way are not screen places; they are held at the limit.
constexpr double placeLimit = 1.0e7;

// A line break inside a text would split its record.
QString oneLine(QString text)
{
    // Each character is replaced on its own, so a carriage return with a line feed becomes two
    // blanks.
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// A signed decimal number at the start of the field, leading blanks skipped; 0 when none.
int placeNumber(QStringView field)
{
    // Text after the number is ignored: "12abc" gives 12, and " -120.5" gives -121, as halves are
    // rounded away from zero.
    qsizetype i = 0;
    const qsizetype n = field.size();
    while (i < n && field[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (field[i] == QLatin1Char('-') || field[i] == QLatin1Char('+'))) {
        negative = field[i] == QLatin1Char('-');
        ++i;
    }
    double value = 0.0;
    // isDigit also accepts digits of other scripts, for which subtracting '0' gives no digit
    // value; the test below 128 keeps them out. Once the limit is reached, further digits are
    // passed over without being added, so a long number cannot grow without bound: "123456789"
    // stops at 12345678 and is then held at 10000000.
    for (; i < n && field[i].isDigit() && field[i].unicode() < 128; ++i)
        if (value < placeLimit) value = value * 10 + (field[i].unicode() - '0');
    if (i < n && field[i] == QLatin1Char('.')) {
        double scale = 0.1;
        for (++i; i < n && field[i].unicode() >= '0' && field[i].unicode() <= '9'; ++i) {
            value += (field[i].unicode() - '0') * scale;
            scale /= 10;
        }
    }
    value = std::min(value, placeLimit);
    // The limit applied above keeps the rounded value well inside the range of int.
    return static_cast<int>(std::lround(negative ? -value : value));
}

// Fields after the line's first character, split at commas; empty when the line lacks
// one of the commas it needs.
QList<QStringView> fields(const QString& line, int needed)
{
    // Returns one field more than needed: ">ABC,1200,300" with 2 gives "ABC", "1200" and "300".
    // The views point into the line, which must outlive them.
    QList<QStringView> out;
    const QStringView body = QStringView(line).mid(1);
    qsizetype start = 0;
    for (int k = 0; k < needed; ++k) {
        const qsizetype comma = body.indexOf(QLatin1Char(','), start);
        if (comma < 0) return {};
        out.append(body.mid(start, comma - start));
        start = comma + 1;
    }
    // The last number ends at the next comma or at the end of the line.
    const qsizetype comma = body.indexOf(QLatin1Char(','), start);
    out.append(comma < 0 ? body.mid(start) : body.mid(start, comma - start));
    return out;
}

} // namespace

SettingsFile::SettingsFile(platform::ControlSet& c, quotes::ChartSlotTable& slots,
                           quotes::CaptureState& s, const quotes::QuoteFiles& f,
                           platform::WorkFolder& wf, platform::Messenger& m)
    : controls(c), chartSlots(slots), state(s), files(f), folder(wf), messenger(m)
{
}

QString SettingsFile::settingsText() const
{
    using platform::numberText;
    const QString comma = QStringLiteral(",");
    QStringList lines;
    lines.append(channelMark + oneLine(controls.Text2.text()).trimmed());
    // Top comes before left, and the width and height of a chart window are not written;
    // applySettings keeps those the window has.
    for (int i = 0; i < 10; ++i) {
        const platform::Control& w = *controls.Picture1[static_cast<size_t>(i)];
        lines.append(chartMark + oneLine(chartSlots[static_cast<size_t>(i)].securityKey) + comma +
                     numberText(w.top()) + comma + numberText(w.left()));
    }
    lines.append(placeMark + numberText(controls.Text3.top()) + comma +
                 numberText(controls.Text3.left()));
    const platform::Control& form = controls.Form1;
    // The order is height, left, top, width; applySettings picks the fields by these positions.
    lines.append(placeMark + numberText(form.height()) + comma + numberText(form.left()) + comma +
                 numberText(form.top()) + comma + numberText(form.width()));
    QString text;
    for (const QString& l : lines)
        text += l + quotes::lineBreak;
    return text;
}

bool SettingsFile::SaveSettings()
{
    return folder.rewrite(files.settingsFile(), settingsText());
}

// The result is the number of lines applied, with 0 for a file that is absent or cannot be read.
int SettingsFile::LoadSettings()
{
    if (!folder.exists(files.settingsFile())) return 0;
    // Its lines are short: a file grown to megabytes is not read past its head.
    const auto lines = folder.readFirstLines(files.settingsFile(), lineCount, settingsHeadBytes);
    if (!lines) return 0;
    return applySettings(*lines);
}

int SettingsFile::applySettings(const QStringList& lines)
{
    // A shorter file applies the lines it has, and lines beyond lineCount are ignored.
    const int count = static_cast<int>(std::min<qsizetype>(lines.size(), lineCount));
    for (int n = 1; n <= count; ++n) {
        const QString& line = lines[n - 1];
        if (n == 1) {
            controls.Text2.setText(line.mid(1));
        } else if (n < textWindowLine) {
            // The key runs from the second character up to the first comma.
            const auto f = fields(line, 2);
            if (f.isEmpty()) return n - 1;
            const int i = n - firstChartLine;
            const QString key = f[0].toString();
            // Stored before the signal, so that a receiver looking into the slot finds the new
            // key.
            chartSlots[static_cast<size_t>(i)].securityKey = key;
            Q_EMIT chartWindowRead(i, key);
            platform::Control& w = *controls.Picture1[static_cast<size_t>(i)];
            // setPlace wants left before top, while the file holds top before left, hence field 2
            // ahead of field 1.
            w.setPlace(placeNumber(f[2]), placeNumber(f[1]), w.width(), w.height());
        } else if (n == textWindowLine) {
            const auto f = fields(line, 1);
            if (f.isEmpty()) return n - 1;
            platform::Control& t = controls.Text3;
            t.setPlace(placeNumber(f[1]), placeNumber(f[0]), t.width(), t.height());
        } else if (n == mainWindowLine) {
            const auto f = fields(line, 3);
            if (f.isEmpty()) return n - 1;
            // Fields 1, 2, 3 and 0 are left, top, width and height, in the order setPlace takes
            // them.
            controls.Form1.setPlace(placeNumber(f[1]), placeNumber(f[2]), placeNumber(f[3]),
                                    placeNumber(f[0]));
        }
    }
    // The main chart has no line of its own and takes the key of the first chart window.
    chartSlots[quotes::mainChartSlot].securityKey = chartSlots[0].securityKey;
    return count;
}

// Any answer but Yes leaves the file untouched and shows no message.
void SettingsFile::SaveSettingsCommand()
{
    const int answer = messenger.askYesNo(
        QStringLiteral("Sei sicuro di voler salvare il nome del canale") + quotes::lineBreak +
        QStringLiteral("le dimensioni delle finestre ed i nomi dei 10 titoli default ?"));
    if (answer != platform::Dialogs::Yes) return;
    if (!SaveSettings()) {
        messenger.informUser(QStringLiteral("ERRORE ! Il file ") +
                             folder.onDisk(files.settingsFile()) +
                             QStringLiteral(" NON e' stato salvato: ") + folder.lastError());
        return;
    }
    messenger.showMessage(QStringLiteral("Dati salvati !"));
}

void SettingsFile::RestoreArrangement()
{
    // Relies on the length InitialiseProgram stored; at 0 the user is not even asked.
    if (state.dataFileLength == 0) {
        messenger.showMessage(QStringLiteral("Ancora non vi sono dati"));
        return;
    }
    const int answer = messenger.askYesNo(
        QStringLiteral("Sei sicuro di voler caricare i dati e le") + quotes::lineBreak +
        QStringLiteral("posizioni dell'ultimo salvataggio ?"));
    if (answer != platform::Dialogs::Yes) return;
    // Records of the interrupted cycle would be written after the reload otherwise.
    state.tickBuffer.clear();
    LoadSettings();
    // Comes last, since the initialisation it sets off works on the keys and places just loaded.
    Q_EMIT arrangementRestored();
}

} // namespace app
