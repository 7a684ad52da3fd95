#pragma once

#include "FormActions.h"

#include <platform/ControlSet.h>
#include <quotes/QuoteGridModel.h>

#include <QEvent>
#include <QHash>
#include <QTimer>
#include <QWidget>

class QScreen;
class QWindow;
class QTableView;

namespace platform {
class Clock;
class PaintBatcher;
class PaintHold;
} // namespace platform

namespace views {
class PortfolioGrid;
}

namespace app {

// The window Form1: one widget per named control, placed at its twips place, following the
// control's state; every user action goes to the FormActions table.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    MainWindow(platform::ControlSet& controls, quotes::QuoteGridModel& store,
               QWidget* parent = nullptr);
    // With the portfolio grid that Grid2 shows.
    MainWindow(platform::ControlSet& controls, quotes::QuoteGridModel& store,
               views::PortfolioGrid& portfolioGrid, QWidget* parent = nullptr);
    ~MainWindow() override;

    void setActions(FormActions a) { table = std::move(a); }
    FormActions& actions() { return table; }

    QWidget* widgetFor(const QString& controlName) const;
    QTableView* grid1() const { return grid; }
    QTableView* grid2() const { return portfolioView; }

    // The clock the window measures its paint gaps on: the hold while the program changes it
    // in a run, and the grid's batching (the computer's when not set).
    void setClock(platform::Clock& clock);

    // The font the fixed-pitch "Terminal" stands for on this machine.
    static QFont fixedFont(double pointSize, bool bold = false);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    MainWindow(platform::ControlSet& controls, quotes::QuoteGridModel& store,
               views::PortfolioGrid* portfolioGrid, QWidget* parent);

    enum class Kind { Label, Button, LineEdit, HelpLine, Panel, TextWindow, Grid, Picture, List };
    struct Entry {
        platform::Control* control;
        QWidget* widget;
        Kind kind;
        QString shownText;             // what the widget last got, so long texts are not set again
        bool afterDoubleClick = false; // the button is down for the second time
        bool swallowClick = false;     // the view's next click belongs to a double click
        bool shownElsewhere = false;   // its own place cannot be seen: shown inside the window
        bool lookPending = false;      // changed while the repaints are held
        // Disabled while the repaints are held and still drawn enabled: it takes no input
        // until its look is applied, which gives it back the focus policy it had.
        bool inputHeld = false;
        Qt::FocusPolicy heldFocusPolicy = Qt::NoFocus;
        // The colours the widget's palette was given, and that palette, while it stays so.
        struct Colours {
            bool hasBack = false;
            platform::Rgb back = 0;
            bool hasFore = false;
            platform::Rgb fore = 0;
            bool operator==(const Colours&) const = default;
        };
        Colours shownColours{};
        qint64 shownPalette = -1;
    };

    QWidget* makeWidget(platform::Control& control, Kind kind, QWidget* parent);
    void apply(Entry& e);
    // A control changed: applied at once, or while the repaints are held, what the mouse and
    // the keys reach at once and the rest (texts, colours, the panel) before the next paint.
    void changed(Entry& e);
    void applyPending();
    // The control's enabled state while the repaints are held: a control disabled takes no
    // input at once and is drawn disabled with the rest of its look, so one enabled again
    // before that is not drawn at all.
    void followEnabled(Entry& e);
    bool canHoldInput(const Entry& e) const;
    void holdInput(Entry& e);
    void releaseInput(Entry& e);
    // The control, or the one it lies inside, takes no input for now.
    bool inputHeld(const Entry& e) const;
    // What a disabled widget ignores: the mouse, the keys and the rest of the user's input.
    enum class Input { None, Mouse, Key, Other };
    static Input inputKind(QEvent::Type type);
    // The entry's fonts at the window's font zoom.
    void applyFonts(Entry& e);
    void applyForm();
    // Puts the frame where Form1 says, at a scale that fits the window on its screen.
    void placeForm();
    // Chooses the scale for a window of that frame and draws every widget at it.
    void fitScale(const QRect& frameTwips);
    QScreen* screenFor(const QRect& frame) const;
    QMargins frameMargins() const;
    void writeBackForm();
    // Says once that saved places no screen shows were replaced on the screen, if they still
    // are once the places being read are all set.
    void tellUnseen();
    bool stillUnseen() const;
    void notifyUnseen();
    // Pixels of the text window's width: room for the whole lines of its views.
    int textWindowWidth(const Entry& e, int widthTwips) const;
    // The windows the user can drag or the settings place: kept where they can be seen.
    bool movable(const Entry& e) const;
    QRect placeOf(Entry& e);
    // False (and forgotten) when the view's click ends a double click or a disabled press.
    static bool takeClick(Entry& e);
    void pointer(const QString& name, const FormActions::PointerHandler& handler, QPoint at);
    QWidget* makePortfolioView(QWidget* parent);
    void holdPaints(platform::PaintHold* hold);
    void applyPortfolioLook();
    void fitPortfolioColumns();

    platform::ControlSet& controls;
    quotes::QuoteGridModel& store;
    FormActions table;
    QTableView* grid = nullptr;
    views::PortfolioGrid* portfolioGrid = nullptr;
    QTableView* portfolioView = nullptr;
    platform::PaintHold* paintHold = nullptr;
    platform::PaintBatcher* gridBatcher = nullptr;
    std::vector<Entry*> pendingLooks;
    int heldInputs = 0;
    QHash<QString, Entry*> entriesByName;
    QHash<QObject*, Entry*> entriesByObject;
    std::vector<std::unique_ptr<Entry>> entries;
    bool applyingForm = false;
    bool writingBack = false;
    QRect placed; // where the frame was put, in pixels: another place was the user's doing
    QMargins placedMargins; // the frame known when it was put there
    QSize placedInner;      // and the inner size it was given
    bool placing = false;   // asked for and not reached yet
    QTimer placingLimit;
    QRect placedTwips; // the place it was put at, as Form1 had it
    const QWindow* placedHandle = nullptr;
    bool formUnseen = false;
    bool unseenPending = false;
    bool toldUnseen = false;
    bool applyingText = false;
    bool activated = false;
};

} // namespace app
