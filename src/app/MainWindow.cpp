#include "MainWindow.h"

#include <platform/Coalescer.h>
#include <platform/widgets/CanvasWidget.h>
#include <platform/widgets/HelpLine.h>
#include <platform/widgets/PaintBatcher.h>
#include <platform/widgets/PaintHold.h>
#include <platform/widgets/ScreenScale.h>
#include <platform/widgets/TextCellDelegate.h>
#include <platform/widgets/TextGridView.h>
#include <platform/widgets/VisiblePlace.h>
#include <views/PageWindow.h>
#include <views/PortfolioGrid.h>

#include <QAbstractButton>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QTextCursor>
#include <QTimer>
#include <QWindow>
#include <QtMath>

#include <algorithm>

namespace app {

namespace {

using platform::ScreenScale;

constexpr double defaultPointSize = 8.25;
constexpr double terminalPointSize = 9.0;
constexpr double chartPointSize = 6.0;
// The smallest main window that still shows the toolbar and a few grid lines (twips).
constexpr int smallestFormWidth = 9700;
constexpr int smallestFormHeight = 3000;
const QString unseenPlaceText =
    QStringLiteral("Le posizioni salvate non erano visibili: finestre riportate sullo schermo");

int px(int twips)
{
    return ScreenScale::pixels(twips);
}

int twips(int pixels)
{
    return ScreenScale::twips(pixels);
}

QColor color(platform::Rgb value)
{
    return QColor::fromRgb(value);
}

bool isFramedLabel(const QString& name)
{
    static const QStringList framed = {QStringLiteral("Label1"), QStringLiteral("Label2"),
                                       QStringLiteral("Label3"), QStringLiteral("Label4"),
                                       QStringLiteral("Label5"), QStringLiteral("Label6")};
    return framed.contains(name);
}

// A text window shows each CR LF of its control's text as one line break, so a caret place
// in the widget and one in the text differ by the line breaks before it.
QString widgetTextOf(const QString& caption)
{
    QString text = caption;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// Laying out one line of megabytes takes a text window minutes; broken every few hundred
// characters it looks the same (the window wraps long lines anyway) and takes milliseconds.
constexpr qsizetype longestShownLine = 512;

QString withShortLines(const QString& text)
{
    qsizetype run = 0;
    qsizetype longest = 0;
    for (QChar ch : text) {
        run = ch == u'\n' ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    if (longest <= longestShownLine) return text;
    QString out;
    out.reserve(text.size() + text.size() / longestShownLine + 1);
    run = 0;
    for (QChar ch : text) {
        if (ch == u'\n') {
            run = 0;
        } else if (++run > longestShownLine) {
            out += u'\n';
            run = 1;
        }
        out += ch;
    }
    return out;
}

// Characters of the text that the widget shows as its one character at text position i.
int widthAt(const QString& caption, int i)
{
    return caption.at(i) == u'\r' && i + 1 < caption.size() && caption.at(i + 1) == u'\n' ? 2 : 1;
}

int captionOffset(const QString& caption, int widgetPosition)
{
    int i = 0;
    for (int w = 0; w < widgetPosition && i < caption.size(); ++w)
        i += widthAt(caption, i);
    return i;
}

int widgetOffset(const QString& caption, int captionPosition)
{
    int w = 0;
    for (int i = 0; i < captionPosition && i < caption.size(); ++w)
        i += widthAt(caption, i);
    return w;
}

} // namespace

QFont MainWindow::fixedFont(double pointSize, bool bold)
{
    return platform::terminalFont(pointSize, bold);
}

MainWindow::MainWindow(platform::ControlSet& c, quotes::QuoteGridModel& s, QWidget* parent)
    : MainWindow(c, s, nullptr, parent)
{
}

MainWindow::MainWindow(platform::ControlSet& c, quotes::QuoteGridModel& s, views::PortfolioGrid& p,
                       QWidget* parent)
    : MainWindow(c, s, &p, parent)
{
}

MainWindow::MainWindow(platform::ControlSet& c, quotes::QuoteGridModel& s, views::PortfolioGrid* p,
                       QWidget* parent)
    : QWidget(parent), controls(c), store(s), portfolioGrid(p)
{
    QFont base = font();
    base.setPointSizeF(defaultPointSize * ScreenScale::fontZoom());
    setFont(base);
    setMouseTracking(true);
    setAutoFillBackground(true);

    QWidget* chartArea = nullptr;
    const QList<platform::Control*> inside = controls.insideMainChart();
    for (platform::Control* control : controls.all()) {
        const QString& name = control->name();
        Kind kind = Kind::Picture;
        if (name.startsWith(QStringLiteral("Label")))
            kind = Kind::Label;
        else if (name.startsWith(QStringLiteral("Command")))
            kind = Kind::Button;
        else if (name == QStringLiteral("Text2"))
            kind = Kind::LineEdit;
        else if (name == QStringLiteral("Text4"))
            kind = Kind::HelpLine;
        else if (name == QStringLiteral("Text5"))
            kind = Kind::Panel;
        else if (name == QStringLiteral("Text3") || name == QStringLiteral("Text7"))
            kind = Kind::TextWindow;
        else if (name.startsWith(QStringLiteral("Grid")))
            kind = Kind::Grid;
        else if (name == QStringLiteral("List3"))
            kind = Kind::List;
        QWidget* owner = inside.contains(control) && chartArea ? chartArea : this;
        QWidget* w = makeWidget(*control, kind, owner);
        if (control == &controls.Picture2) chartArea = w;
    }
    // The labels of the main chart come before it in the list; move them inside it.
    for (platform::Control* control : inside) {
        Entry* e = entriesByName.value(control->name());
        if (e && chartArea && e->widget->parentWidget() != chartArea) {
            e->widget->setParent(chartArea);
            apply(*e);
        }
    }
    // The main chart opens over the chart windows; the text window and the panel over it.
    controls.Picture2.bringToFront();
    controls.Text3.bringToFront();
    controls.Text5.bringToFront();

    // A window manager that puts the window elsewhere than asked has the last word; a move
    // after that is the user's.
    constexpr int placingMs = 2000;
    placingLimit.setSingleShot(true);
    placingLimit.setInterval(placingMs);
    connect(&placingLimit, &QTimer::timeout, this, [this] {
        placing = false;
        placed = frameGeometry();
    });
    connect(&controls.Form1, &platform::Control::changed, this, [this] { applyForm(); });
    applyForm();

    // A capture cycle changes the toolbar, the panel, the grid and the charts many times while
    // it lets events run: the window shows them once, when the cycle is over.
    connect(&controls, &platform::ControlSet::changesBegun, this, [this] {
        paintHold->hold();
        if (gridBatcher) gridBatcher->setSuspended(true);
    });
    connect(&controls, &platform::ControlSet::changesEnded, this, [this] {
        if (gridBatcher) gridBatcher->setSuspended(false);
        paintHold->release();
    });
    holdPaints(new platform::PaintHold(this));
}

MainWindow::~MainWindow() = default;

void MainWindow::setClock(platform::Clock& clock)
{
    holdPaints(new platform::PaintHold(this, clock));
    if (grid && gridBatcher) {
        delete gridBatcher;
        gridBatcher = new platform::PaintBatcher(grid->viewport(), grid->model(), clock);
        gridBatcher->setParent(grid);
        if (paintHold->holding()) gridBatcher->setSuspended(true);
    }
}

void MainWindow::holdPaints(platform::PaintHold* hold)
{
    connect(hold, &platform::PaintHold::aboutToShow, this, [this] { applyPending(); });
    if (paintHold) {
        // What the old one held back is asked for again, and reaches the new one.
        while (paintHold->holding())
            paintHold->release();
        delete paintHold;
    }
    paintHold = hold;
    if (controls.changing()) {
        paintHold->hold();
        if (gridBatcher) gridBatcher->setSuspended(true);
    }
}

QWidget* MainWindow::makeWidget(platform::Control& control, Kind kind, QWidget* parent)
{
    QWidget* w = nullptr;
    const QString name = control.name();
    switch (kind) {
    case Kind::Label: {
        auto* label = new QLabel(parent);
        label->setAlignment(Qt::AlignCenter);
        if (isFramedLabel(name)) {
            label->setFrameShape(QFrame::Box);
            label->setFrameShadow(QFrame::Plain);
            label->setLineWidth(1);
        }
        w = label;
        break;
    }
    case Kind::Button: {
        auto* button = new QPushButton(parent);
        connect(button, &QPushButton::clicked, this, [this, name] {
            if (const auto h = table.click.value(name)) h();
        });
        w = button;
        break;
    }
    case Kind::LineEdit: {
        auto* edit = new QLineEdit(parent);
        edit->setCursor(Qt::ArrowCursor);
        connect(edit, &QLineEdit::textEdited, this, [this, &control](const QString& text) {
            control.setText(text);
            if (table.text2Edited) table.text2Edited(text);
        });
        w = edit;
        break;
    }
    case Kind::HelpLine: {
        w = new platform::HelpLine(parent);
        break;
    }
    case Kind::Panel: {
        auto* panel = new QLabel(parent);
        panel->setAlignment(Qt::AlignCenter);
        panel->setWordWrap(true);
        w = panel;
        break;
    }
    case Kind::TextWindow: {
        auto* text = new QPlainTextEdit(parent);
        text->setReadOnly(true);
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // The pages and reports are laid out in columns: a row broken in two puts its price on
        // the next name's line. The report window wraps the help files' long lines.
        if (&control == &controls.Text3) text->setLineWrapMode(QPlainTextEdit::NoWrap);
        text->viewport()->setCursor(Qt::ArrowCursor);
        text->viewport()->setMouseTracking(true);
        // The caret and the selection go back to the control, where the clicks read them.
        const auto writeBack = [this, text, &control] {
            if (applyingText) return;
            const QTextCursor cursor = text->textCursor();
            const int from = captionOffset(control.caption(), cursor.selectionStart());
            const int to = captionOffset(control.caption(), cursor.selectionEnd());
            control.setSelection(from, to - from);
        };
        connect(text, &QPlainTextEdit::cursorPositionChanged, this, writeBack);
        connect(text, &QPlainTextEdit::selectionChanged, this, writeBack);
        w = text;
        break;
    }
    case Kind::Grid: {
        if (&control == &controls.Grid1) {
            auto* view = new platform::TextGridView(parent);
            view->setModel(&store);
            // Every line of the grid changes at every cycle, in a few of its characters: its
            // cells are drawn with the least text layout, and only what changed is repainted.
            view->setItemDelegate(new platform::TextCellDelegate(view));
            view->setPreviousTextRole(quotes::QuoteGridModel::previousTextRole);
            view->verticalHeader()->hide();
            view->verticalHeader()->setMinimumSectionSize(1);
            view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            view->horizontalHeader()->setHighlightSections(false);
            view->setEditTriggers(QAbstractItemView::NoEditTriggers);
            view->setSelectionBehavior(QAbstractItemView::SelectRows);
            view->setSelectionMode(QAbstractItemView::SingleSelection);
            view->viewport()->setMouseTracking(true);
            connect(view, &QTableView::clicked, this, [this, name](const QModelIndex& index) {
                if (takeClick(*entriesByName.value(name)) && table.grid1Click)
                    table.grid1Click(index.row() + 1);
            });
            gridBatcher = new platform::PaintBatcher(view->viewport(), view->model());
            gridBatcher->setParent(view);
            // Rows a cycle adds one by one reach the view together, at most every 50 ms.
            store.setRowBatching(true);
            auto* rowsShown = new platform::Coalescer(
                50, [this] { store.announceRows(); }, view);
            connect(&store, &quotes::QuoteGridModel::rowsWaiting, rowsShown,
                    &platform::Coalescer::request);
            grid = view;
            w = view;
        } else if (portfolioGrid) {
            w = makePortfolioView(parent);
        } else {
            // Without a portfolio an empty table stands in.
            auto* view = new QTableWidget(parent);
            view->verticalHeader()->hide();
            view->viewport()->setMouseTracking(true);
            connect(view, &QTableWidget::cellClicked, this, [this, name](int row, int column) {
                if (takeClick(*entriesByName.value(name)) && table.grid2Click)
                    table.grid2Click(row + 1, column);
            });
            w = view;
        }
        break;
    }
    case Kind::List: {
        auto* list = new QListWidget(parent);
        list->viewport()->setMouseTracking(true);
        connect(list, &QListWidget::itemClicked, this, [this, list, name](QListWidgetItem* item) {
            if (takeClick(*entriesByName.value(name)) && table.list3Click)
                table.list3Click(list->row(item));
        });
        w = list;
        break;
    }
    case Kind::Picture: {
        const bool main = &control == &controls.Picture2;
        QWidget* picture = nullptr;
        if (platform::Canvas* drawing = controls.drawingOf(control)) {
            picture = new platform::CanvasWidget(
                *drawing, [main](int size) { return fixedFont(size, main); },
                [] { return ScreenScale::twipsPerPixel(); }, parent);
        } else {
            picture = new QFrame(parent);
        }
        w = picture;
        break;
    }
    }
    w->setObjectName(name);
    w->setMouseTracking(true);
    w->setAutoFillBackground(true);
    // Mouse events end at the control they happen on: the window's own handlers are for its
    // background only.
    w->setAttribute(Qt::WA_NoMousePropagation);
    w->installEventFilter(this);

    auto entry = std::make_unique<Entry>(Entry{&control, w, kind, QString()});
    Entry* e = entry.get();
    entries.push_back(std::move(entry));
    entriesByName.insert(name, e);
    entriesByObject.insert(w, e);
    // The parts of a scrolled view that take the mouse themselves count as the control.
    QList<QWidget*> parts;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) parts.append(area->viewport());
    if (auto* table = qobject_cast<QTableView*>(w))
        for (QHeaderView* header : {table->horizontalHeader(), table->verticalHeader()})
            parts << header << header->viewport();
    for (QWidget* part : parts) {
        part->setAttribute(Qt::WA_NoMousePropagation);
        part->setMouseTracking(true);
        part->installEventFilter(this);
        entriesByObject.insert(part, e);
    }
    connect(&control, &platform::Control::changed, w, [this, e] { changed(*e); });
    connect(&control, &platform::Control::raiseRequested, w, [w] { w->raise(); });
    applyFonts(*e);
    apply(*e);
    return w;
}

void MainWindow::apply(Entry& e)
{
    const platform::Control& c = *e.control;
    QWidget* w = e.widget;
    w->setGeometry(placeOf(e));
    w->setEnabled(c.isEnabled());
    if (e.inputHeld) releaseInput(e);

    // A palette set again as it is still costs the widget a look-up of its natural one.
    const Entry::Colours colours{c.hasBackColor(), c.backColor(), c.hasForeColor(), c.foreColor()};
    if (!(colours == e.shownColours && w->palette().cacheKey() == e.shownPalette)) {
        QPalette p = w->palette();
        if (c.hasBackColor()) {
            for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
                p.setColor(role, color(c.backColor()));
        }
        if (c.hasForeColor()) {
            for (QPalette::ColorRole role :
                 {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                p.setColor(role, color(c.foreColor()));
        }
        w->setPalette(p);
        e.shownColours = colours;
        e.shownPalette = w->palette().cacheKey();
    }

    if (e.kind == Kind::Label || e.kind == Kind::Button) {
        QFont f = w->font();
        if (f.bold() != c.isBold()) {
            f.setBold(c.isBold());
            w->setFont(f);
        }
    }

    if (e.shownText != c.caption() || e.kind == Kind::LineEdit) {
        e.shownText = c.caption();
        switch (e.kind) {
        case Kind::Label:
        case Kind::Panel:
            static_cast<QLabel*>(w)->setText(c.caption());
            break;
        case Kind::Button:
            static_cast<QPushButton*>(w)->setText(c.caption());
            break;
        case Kind::LineEdit:
        case Kind::HelpLine: {
            auto* edit = static_cast<QLineEdit*>(w);
            if (edit->text() != c.caption()) edit->setText(c.caption());
            break;
        }
        case Kind::TextWindow:
            applyingText = true;
            // The report window shows files of any shape; the program's own texts keep their
            // lines, so a selection in them maps back to the control's text.
            static_cast<QPlainTextEdit*>(w)->setPlainText(
                e.control == &controls.Text7 ? withShortLines(widgetTextOf(c.caption()))
                                             : widgetTextOf(c.caption()));
            applyingText = false;
            break;
        case Kind::List: {
            auto* list = static_cast<QListWidget*>(w);
            list->clear();
            // Items are the caption's lines.
            QStringList items = c.caption().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            list->addItems(items);
            break;
        }
        case Kind::Grid:
        case Kind::Picture:
            break;
        }
    }
    if (e.kind == Kind::TextWindow) {
        auto* text = static_cast<QPlainTextEdit*>(w);
        QTextCursor cursor = text->textCursor();
        const int from = widgetOffset(c.caption(), c.selectionStart());
        const int to = widgetOffset(c.caption(), c.selectionStart() + c.selectionLength());
        if (cursor.selectionStart() != from || cursor.selectionEnd() != to) {
            applyingText = true;
            cursor.setPosition(from);
            cursor.setPosition(to, QTextCursor::KeepAnchor);
            text->setTextCursor(cursor);
            text->ensureCursorVisible();
            applyingText = false;
        }
    }
    w->setVisible(c.isVisible());
}

void MainWindow::changed(Entry& e)
{
    // The text windows and the text box keep a caret and a selection that the user moves:
    // their text follows at once.
    const bool deferrable = e.kind != Kind::TextWindow && e.kind != Kind::List &&
                            e.kind != Kind::LineEdit;
    if (!deferrable || !paintHold || !paintHold->holding()) {
        apply(e);
        return;
    }
    // A disabled button takes no click, a hidden control none either. The message panel only
    // shows: shown and hidden again within the hold, it costs no repaint of what it covers.
    QWidget* w = e.widget;
    w->setGeometry(placeOf(e));
    followEnabled(e);
    if (e.kind != Kind::Panel) w->setVisible(e.control->isVisible());
    if (!e.lookPending) {
        e.lookPending = true;
        pendingLooks.push_back(&e);
    }
}

void MainWindow::applyPending()
{
    const std::vector<Entry*> due = std::move(pendingLooks);
    pendingLooks.clear();
    for (Entry* e : due) {
        e->lookPending = false;
        const bool wasHidden = e->widget->isHidden();
        apply(*e);
        // A widget shown asks for its paint through the event queue, which comes after the
        // paint that is about to run: it is painted with it.
        if (wasHidden && e->widget->isVisible()) e->widget->update();
    }
}

void MainWindow::followEnabled(Entry& e)
{
    QWidget* w = e.widget;
    const bool enabled = e.control->isEnabled();
    if (e.inputHeld) {
        // Enabled again before it was drawn disabled: it looks as it did all along.
        if (enabled) releaseInput(e);
        return;
    }
    if (!enabled && w->isEnabled() && canHoldInput(e)) {
        holdInput(e);
        return;
    }
    w->setEnabled(enabled);
}

bool MainWindow::canHoldInput(const Entry& e) const
{
    // A control that has the keyboard or the mouse, or a button held down, is disabled at
    // once: the focus moves on, the grab and the press end, as they do for any disabled one.
    const QWidget* w = e.widget;
    const auto inside = [w](const QWidget* other) {
        return other && (other == w || w->isAncestorOf(other));
    };
    if (inside(focusWidget()) || inside(QWidget::mouseGrabber()) ||
        inside(QWidget::keyboardGrabber()))
        return false;
    const auto* button = qobject_cast<const QAbstractButton*>(w);
    return !(button && button->isDown());
}

void MainWindow::holdInput(Entry& e)
{
    e.inputHeld = true;
    ++heldInputs;
    // The keyboard passes it by, as it passes a disabled one.
    e.heldFocusPolicy = e.widget->focusPolicy();
    e.widget->setFocusPolicy(Qt::NoFocus);
}

void MainWindow::releaseInput(Entry& e)
{
    e.inputHeld = false;
    --heldInputs;
    e.widget->setFocusPolicy(e.heldFocusPolicy);
}

MainWindow::Input MainWindow::inputKind(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return Input::Mouse;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return Input::Key;
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Shortcut:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        return Input::Other;
    default:
        return Input::None;
    }
}

bool MainWindow::inputHeld(const Entry& e) const
{
    if (heldInputs == 0) return false;
    for (const QWidget* w = e.widget; w && w != this; w = w->parentWidget()) {
        const Entry* owner = entriesByObject.value(const_cast<QWidget*>(w));
        if (owner && owner->inputHeld) return true;
    }
    return false;
}

void MainWindow::applyFonts(Entry& e)
{
    QWidget* w = e.widget;
    switch (e.kind) {
    case Kind::Label:
    case Kind::Button: {
        QFont f = font();
        f.setBold(e.control->isBold());
        w->setFont(f);
        break;
    }
    case Kind::LineEdit:
    case Kind::Panel:
        w->setFont(font());
        break;
    case Kind::HelpLine:
        static_cast<platform::HelpLine*>(w)->setBaseFont(font());
        break;
    case Kind::TextWindow:
    case Kind::List:
        w->setFont(fixedFont(terminalPointSize));
        break;
    case Kind::Grid:
        w->setFont(fixedFont(terminalPointSize));
        if (w == grid) {
            // Rows as tight as the fixed-pitch text, so a screen shows as many securities as
            // it can.
            grid->verticalHeader()->setDefaultSectionSize(
                QFontMetrics(fixedFont(terminalPointSize)).height() + 2);
            grid->horizontalHeader()->setFont(fixedFont(terminalPointSize));
            // The window's scale is chosen so that these hold "Num." and a whole quote line.
            grid->setColumnWidth(0, ScreenScale::numberColumnPixels());
            grid->setColumnWidth(1, ScreenScale::lineColumnPixels());
        } else if (w == portfolioView) {
            fitPortfolioColumns();
        }
        break;
    case Kind::Picture: {
        const bool main = e.control == &controls.Picture2;
        w->setFont(fixedFont(main ? terminalPointSize : chartPointSize, main));
        break;
    }
    }
}

QScreen* MainWindow::screenFor(const QRect& frame) const
{
    // The screen that shows most of the saved place; else the one the window is on.
    QScreen* best = nullptr;
    qint64 bestArea = 0;
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect seen = s->availableGeometry().intersected(frame);
        const qint64 area = seen.isEmpty() ? 0 : qint64(seen.width()) * seen.height();
        if (area > bestArea) {
            best = s;
            bestArea = area;
        }
    }
    if (best) return best;
    if (QScreen* own = screen()) return own;
    return QGuiApplication::primaryScreen();
}

void MainWindow::fitScale(const QRect& frameTwips)
{
    // The screen is chosen by the place at the scale in use; the scale then fits the size.
    QScreen* home = screenFor(ScreenScale::pixels(frameTwips));
    if (!home) return;
    if (!ScreenScale::fitToScreen(frameTwips, home->availableGeometry())) return;
    QFont base = font();
    base.setPointSizeF(defaultPointSize * ScreenScale::fontZoom());
    setFont(base);
    for (const auto& e : entries) {
        applyFonts(*e);
        apply(*e);
    }
    for (const auto& e : entries)
        e->widget->update();
}

void MainWindow::applyForm()
{
    const platform::Control& f = controls.Form1;
    if (windowTitle() != f.caption()) setWindowTitle(f.caption());
    if (f.hasBackColor()) {
        QPalette p = palette();
        p.setColor(QPalette::Window, color(f.backColor()));
        setPalette(p);
    }
    // The window's own place, written back, is where the user put it; a new caption leaves it.
    if (writingBack) return;
    const QRect formTwips(f.left(), f.top(), f.width(), f.height());
    if (formTwips == placedTwips && windowHandle() == placedHandle) return;
    placeForm();
}

QMargins MainWindow::frameMargins() const
{
    const QWindow* handle = windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

void MainWindow::placeForm()
{
    const platform::Control& f = controls.Form1;
    // The place and size are the frame's, title bar included; a saved window larger than its
    // screen is drawn at a scale that fits it there.
    const QRect frameTwips(f.left(), f.top(), f.width(), f.height());
    placedTwips = frameTwips;
    placedHandle = windowHandle();
    fitScale(frameTwips);
    const QRect wanted = ScreenScale::pixels(frameTwips);
    // The saved place stays in the control (and so in the settings file) until the user moves
    // the window; the window itself goes where it can be seen.
    QList<QRect> screens;
    QScreen* home = screenFor(wanted);
    if (home) screens.append(home->availableGeometry());
    for (QScreen* other : QGuiApplication::screens())
        if (other != home) screens.append(other->availableGeometry());
    const QRect shown = platform::VisiblePlace::forWindow(
        wanted, screens,
        ScreenScale::pixels(QRect(0, 0, smallestFormWidth, smallestFormHeight)).size());
    formUnseen = shown != wanted;
    if (formUnseen) tellUnseen();
    const QMargins m = frameMargins();
    const QSize inner(std::max(1, shown.width() - m.left() - m.right()),
                      std::max(1, shown.height() - m.top() - m.bottom()));
    placed = shown;
    placedMargins = m;
    placedInner = inner;
    applyingForm = true;
    QWindow* handle = windowHandle();
    if (!handle) {
        // Before the window is made, a move places its frame.
        move(shown.topLeft());
        resize(inner);
    } else {
        // On show: placed by its frame, even before the window manager has framed it (a move
        // would then put the inner area there and the title bar above the screen); the size
        // follows once the frame is known.
        if (size() != inner) resize(inner);
        if (frameGeometry().topLeft() != shown.topLeft()) handle->setFramePosition(shown.topLeft());
        // The window system answers later, and may first report places it held before.
        placing = frameGeometry() != shown;
        if (placing) placingLimit.start();
    }
    applyingForm = false;
}

void MainWindow::writeBackForm()
{
    if (applyingForm) return;
    const QRect now = frameGeometry();
    const bool framedAnew = frameMargins() != placedMargins;
    if (placing || (framedAnew && size() == placedInner)) {
        if (framedAnew) {
            // Framed after it was placed (or framed anew): the frame goes where Form1 says,
            // once the window system's report is fully delivered.
            placedMargins = frameMargins();
            QTimer::singleShot(0, this, [this] { placeForm(); });
            return;
        }
        // On the way to the place asked for, nothing is the user's doing.
        if (now == placed) {
            placing = false;
            placingLimit.stop();
        }
        return;
    }
    placedMargins = frameMargins();
    // Only a window the user moved or resized writes its place back.
    if (now == placed) return;
    placed = now;
    // What the user did not change keeps its value: a window only moved keeps its size.
    const platform::Control& f = controls.Form1;
    const auto kept = [](int savedTwips, int shownPixels) {
        return px(savedTwips) == shownPixels ? savedTwips : twips(shownPixels);
    };
    writingBack = true;
    controls.Form1.setPlace(kept(f.left(), now.x()), kept(f.top(), now.y()),
                            kept(f.width(), now.width()), kept(f.height(), now.height()));
    writingBack = false;
}

void MainWindow::tellUnseen()
{
    if (toldUnseen || unseenPending) return;
    unseenPending = true;
    // After the step that read the places is over (the window's own size comes last), and
    // once no other message is on show.
    QTimer::singleShot(0, this, [this] {
        unseenPending = false;
        if (!stillUnseen()) return;
        toldUnseen = true;
        notifyUnseen();
    });
}

void MainWindow::notifyUnseen()
{
    constexpr int retryMs = 200;
    if (table.notice && !table.notice(unseenPlaceText))
        QTimer::singleShot(retryMs, this, [this] { notifyUnseen(); });
}

bool MainWindow::stillUnseen() const
{
    if (formUnseen) return true;
    if (!isVisible()) return false;
    for (const auto& e : entries)
        if (e->shownElsewhere && e->control->isVisible()) return true;
    return false;
}

bool MainWindow::movable(const Entry& e) const
{
    const platform::Control* c = e.control;
    return c == &controls.Picture2 || c == &controls.Text3 || c == &controls.Text7 ||
           std::find(controls.Picture1.begin(), controls.Picture1.end(), c) !=
               controls.Picture1.end();
}

QRect MainWindow::placeOf(Entry& e)
{
    const platform::Control& c = *e.control;
    QRect wanted(px(c.left()), px(c.top()), std::max(0, px(c.width())),
                 std::max(0, px(c.height())));
    if (&c == &controls.Text3) wanted.setWidth(textWindowWidth(e, c.width()));
    e.shownElsewhere = false;
    if (!movable(e) || !e.widget->parentWidget()) return wanted;
    const QRect shown = platform::VisiblePlace::forChild(wanted, e.widget->parentWidget()->size());
    if (shown != wanted) {
        e.shownElsewhere = true;
        if (isVisible() && c.isVisible()) tellUnseen();
    }
    return shown;
}

int MainWindow::textWindowWidth(const Entry& e, int widthTwips) const
{
    // The narrow width is meant for the rows of a page and a report, the table's for its
    // records: as wide as they take in this font at this scale, when that is more.
    const int columns = widthTwips >= views::PageWindow::tableWidth
                            ? views::PageWindow::tableColumns
                            : views::PageWindow::narrowColumns;
    auto* text = static_cast<const QPlainTextEdit*>(e.widget);
    const QFontMetrics fm(text->font());
    const int line = std::max(fm.horizontalAdvance(QString(columns, u'M')),
                              fm.horizontalAdvance(QString(columns, u'0')));
    const QStyle* style = text->style();
    const int needed = line + 2 * qCeil(text->document()->documentMargin()) + text->cursorWidth() +
                       2 * text->frameWidth() +
                       style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, text) + 2;
    return std::max(px(widthTwips), needed);
}

namespace {

// What a table cell keeps beside its text (the style's margins on both sides, a pixel of grid
// line); a text any wider is cut to "...".
int cellTextMargins(const QWidget* view)
{
    return 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 1;
}

} // namespace

QWidget* MainWindow::makePortfolioView(QWidget* parent)
{
    auto* view = new QTableView(parent);
    view->setModel(portfolioGrid);
    view->verticalHeader()->hide();
    view->verticalHeader()->setMinimumSectionSize(1);
    view->horizontalHeader()->setHighlightSections(false);
    // A larger holding (a capital in the millions, a percent in the thousands) widens its
    // column rather than show "1,..." instead of its amount.
    connect(portfolioGrid, &QAbstractItemModel::dataChanged, view,
            [view](const QModelIndex& from, const QModelIndex& to) {
                const QFontMetrics metrics(fixedFont(terminalPointSize, true));
                for (int c = from.column(); c <= to.column(); ++c)
                    for (int r = from.row(); r <= to.row(); ++r) {
                        const int needed =
                            metrics.horizontalAdvance(
                                view->model()->index(r, c).data().toString()) +
                            cellTextMargins(view);
                        if (needed > view->columnWidth(c)) view->setColumnWidth(c, needed);
                    }
            });
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->viewport()->setMouseTracking(true);
    connect(view, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (table.grid2Click) table.grid2Click(index.row() + 1, index.column());
    });
    // The current cell goes both ways: the keys move it in the table, the program in the model.
    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    portfolioGrid->setCurrentCell(current.row() + 1, current.column());
            });
    connect(portfolioGrid, &views::PortfolioGrid::currentCellChanged, view,
            [this, view](int row, int column) {
                const QModelIndex wanted = portfolioGrid->index(row - 1, column);
                if (view->currentIndex() != wanted) view->setCurrentIndex(wanted);
            });
    connect(portfolioGrid, &views::PortfolioGrid::lookChanged, this,
            [this] { applyPortfolioLook(); });
    connect(portfolioGrid, &views::PortfolioGrid::scrollRequested, view, [view] {
        view->scrollToTop();
        view->horizontalScrollBar()->setValue(0);
    });
    portfolioView = view;
    return view;
}

void MainWindow::fitPortfolioColumns()
{
    QTableView* view = portfolioView;
    view->verticalHeader()->setDefaultSectionSize(
        QFontMetrics(fixedFont(terminalPointSize)).height() + 2);
    view->horizontalHeader()->setFixedHeight(px(views::PortfolioGrid::headingRowHeight));
    view->horizontalHeader()->setFont(fixedFont(terminalPointSize));
    // The set widths, or wider where this machine's fixed-pitch font needs it for the widest
    // text a column shows (a name, an amount in the hundred thousands, or a larger one shown).
    const QFontMetrics metrics(fixedFont(terminalPointSize, true));
    for (int c = 0; c < views::PortfolioGrid::gridColumns; ++c) {
        const int chars = c == 0 ? 3 : c == 1 ? 16 : c <= 6 ? 10 : 8;
        int widest = metrics.horizontalAdvance(QString(chars, u'0'));
        for (int r = 0; r < view->model()->rowCount(); ++r)
            widest = std::max(
                widest, metrics.horizontalAdvance(view->model()->index(r, c).data().toString()));
        view->setColumnWidth(
            c, std::max(px(views::PortfolioGrid::columnWidth(c)), widest + cellTextMargins(view)));
    }
    applyPortfolioLook();
}

void MainWindow::applyPortfolioLook()
{
    if (!portfolioView) return;
    portfolioView->setFont(fixedFont(terminalPointSize, portfolioGrid->isBold()));
    QPalette p = portfolioView->palette();
    p.setColor(QPalette::Text, color(portfolioGrid->foreColor()));
    portfolioView->setPalette(p);
}

QWidget* MainWindow::widgetFor(const QString& name) const
{
    const Entry* e = entriesByName.value(name);
    return e ? e->widget : nullptr;
}

void MainWindow::pointer(const QString& name, const FormActions::PointerHandler& handler, QPoint at)
{
    if (handler) handler(name, twips(at.x()), twips(at.y()));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    Entry* e = entriesByObject.value(watched);
    if (!e) return QWidget::eventFilter(watched, event);
    const QString& name = e->control->name();
    // A control disabled while the repaints are held gets none of the input a disabled widget
    // ignores; a key goes on to its parent as it does then.
    const Input input = inputKind(event->type());
    const bool held = input != Input::None && inputHeld(*e);
    if (held && input == Input::Key) {
        event->ignore();
        return true;
    }
    if (held && input == Input::Other) return true;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* from = qobject_cast<QWidget*>(watched);
        const QPoint at = from == e->widget ? mouse->position().toPoint()
                                            : from->mapTo(e->widget, mouse->position().toPoint());
        // A disabled control (or one inside a disabled window) takes no presses and no clicks;
        // the mouse over it still shows its help.
        const bool enabled = e->widget->isEnabled() && !held;
        // Buttons, grids and lists report their own clicks.
        const bool plain = e->kind == Kind::Label || e->kind == Kind::Picture ||
                           e->kind == Kind::TextWindow || e->kind == Kind::HelpLine;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            e->afterDoubleClick = false;
            e->swallowClick = false;
            if (enabled) pointer(name, table.mouseDown, at);
            break;
        case QEvent::MouseMove:
            // A window shown away from its unseen place is dragged from where it is seen.
            if (e->shownElsewhere && (mouse->buttons() & Qt::LeftButton)) {
                const QRect seen = e->widget->geometry();
                e->control->setPlace(twips(seen.x()), twips(seen.y()), e->control->width(),
                                     e->control->height());
            }
            pointer(name, table.mouseMove, at);
            break;
        case QEvent::MouseButtonRelease: {
            pointer(name, table.mouseUp, at);
            // The release that ends a double click is no second click.
            const bool click = enabled && !e->afterDoubleClick;
            if (!click) e->swallowClick = true;
            e->afterDoubleClick = false;
            if (plain && click && e->widget->rect().contains(at)) {
                if (const auto h = table.click.value(name)) h();
            }
            break;
        }
        default: // double click: press, release, double click, release is one click and this
            if (!enabled) return true;
            e->afterDoubleClick = true;
            if (const auto h = table.doubleClick.value(name)) h();
            // A button takes the second press as another click otherwise.
            if (e->kind == Kind::Button) return true;
            break;
        }
        if (held) return true;
        break;
    }
    case QEvent::KeyPress:
        if (e->control == &controls.Grid2 && table.grid2KeyPress) {
            // The grid gets the typed character's code, Backspace as 8 and Esc as 27; the
            // arrow keys stay with the table to move the current cell.
            auto* key = static_cast<QKeyEvent*>(event);
            int code = 0;
            if (key->key() == Qt::Key_Backspace)
                code = 8;
            else if (key->key() == Qt::Key_Escape)
                code = 27;
            else if (key->text().size() == 1 && key->text().at(0).unicode() >= 32 &&
                     key->text().at(0).unicode() < 256)
                code = key->text().at(0).unicode();
            if (code != 0) {
                table.grid2KeyPress(code);
                return true;
            }
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool MainWindow::takeClick(Entry& e)
{
    const bool take = !e.swallowClick;
    e.swallowClick = false;
    return take;
}

bool MainWindow::event(QEvent* event)
{
    // Without a window manager a window may never be activated: the first show counts too.
    if ((event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) && !activated) {
        activated = true;
        // Runs after the activation is delivered: the initialisation lets events run itself.
        QTimer::singleShot(0, this, [this] {
            if (table.firstActivation) table.firstActivation();
        });
    }
    return QWidget::event(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (table.closeRequested && table.closeRequested()) {
        event->ignore();
        return;
    }
    event->accept();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    writeBackForm();
    if (table.resized) table.resized(twips(width()), twips(height()));
    // A window kept inside the old size may be seen at its own place in the new one.
    for (const auto& e : entries)
        if (movable(*e) && e->widget->parentWidget() == this) e->widget->setGeometry(placeOf(*e));
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    writeBackForm();
}

void MainWindow::mouseMoveEvent(QMouseEvent* event)
{
    pointer(QStringLiteral("Form1"), table.mouseMove, event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

} // namespace app
