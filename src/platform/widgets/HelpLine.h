#pragma once

#include <QLineEdit>

namespace platform {

// The one-line help field: read-only, takes no focus, centred, and its text always whole. A text wider than the
// field is drawn in a smaller size of the same font, and only when even the smallest size does
// not hold it is it set from the left, so its start is what shows.
class HelpLine : public QLineEdit {
    Q_OBJECT
public:
    static constexpr double smallestPointSize = 6.0;

    explicit HelpLine(QWidget* parent = nullptr);

    // The size the field would use for a text that fits.
    void setBaseFont(const QFont& font);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();
    QFont base;
};

} // namespace platform
