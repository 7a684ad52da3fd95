#pragma once

#include <QImage>
#include <QLineEdit>
#include <QPointer>

namespace platform {

// The one-line help field: read-only, takes no focus, centred, and its text always whole. A text wider than the
// field is drawn in a smaller size of the same font, and only when even the smallest size does
// not hold it is it set from the left, so its start is what shows.
//
// The field's panel (its rounded, shaded frame across the whole window) costs more to draw than
// its text, and its text changes twice a cycle: the panel is kept as an image and shown again
// while its size, look and state stay the same.
class HelpLine : public QLineEdit {
    Q_OBJECT
public:
    static constexpr double smallestPointSize = 6.0;

    explicit HelpLine(QWidget* parent = nullptr);
    ~HelpLine() override;

    // The size the field would use for a text that fits.
    void setBaseFont(const QFont& font);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class PanelStyle;
    void fit();
    // A style that draws the panel of this field from the kept image, the rest as the
    // application's style does.
    void useKeptPanel();
    QFont base;
    QPointer<PanelStyle> panelStyle;
};

} // namespace platform
