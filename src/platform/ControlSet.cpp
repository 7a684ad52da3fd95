/*
 * Gives the main window's controls their starting places, colours, captions and visibility, and
 * answers lookups over them. The constructor fills one list, toolbar first and work area after it,
 * and toolbarCount marks the border between the two. find() and toolbar() read that list, while
 * the other group methods name their members directly. beginChanges() and endChanges() share a
 * depth counter, so each begin needs its own end.
 */
#include "ControlSet.h"

namespace platform {

namespace {

// One row of the toolbar table. The order of the rows becomes the order of the list that toolbar()
// returns, so a new row belongs at the position of its left value.
struct ToolbarItem {
    Control* control;
    int left;
    int width;
    const char* caption;
    bool shown;
};

} // namespace

ControlSet::ControlSet(QObject* parent) : QObject(parent)
{
    Form1.setPlace(3060, 1695, 9795, 7515);
    Form1.setBackColor(colors::windowGrey);

    const ToolbarItem bar[] = {
        {&Label3, 0, 615, "Start", true},           {&Label1, 600, 855, "Label1", true},
        {&Label2, 1440, 495, "Label2", true},       {&Command3, 1920, 495, "salva", true},
        {&Label4, 1920, 2025, "Excel on !", false}, {&Text2, 2400, 615, "C52_", true},
        {&Command1, 3000, 495, "kill", true},       {&Command8, 3480, 495, "script", true},
        {&Command9, 3960, 495, "help", true},       {&Label6, 3960, 1095, "", false},
        {&Command6, 4440, 615, "default", true},    {&Command7, 5040, 495, "mov 0", true},
        {&Command4, 5520, 495, "indici", true},     {&Command11, 6000, 495, "graf0", true},
        {&Command5, 6480, 615, "Bold", true},       {&Command12, 7080, 495, "inv", true},
        {&Command2, 7560, 495, "dde", true},        {&Command15, 8040, 255, "G", true},
        {&Label5, 8040, 1335, "Label5", true},      {&Command10, 8280, 495, "excel", true},
        {&Command16, 8280, 375, "ck", false},       {&Command13, 8760, 255, "N", true},
        {&Command14, 9000, 255, "S", true},         {&Command17, 9240, 375, "Ms", true},
    };
    for (const ToolbarItem& item : bar) {
        // Text2 is the one item 285 high; the others get 255.
        item.control->setPlace(item.left, 0, item.width, item.control == &Text2 ? 285 : 255);
        item.control->setCaption(QString::fromLatin1(item.caption));
        item.control->setVisible(item.shown);
        controls.append(item.control);
    }
    // Must be read here, while the list holds just the 24 toolbar rows; the work area controls are
    // appended further down.
    toolbarCount = static_cast<int>(controls.size());

    Label3.setBackColor(colors::darkGreen);
    Label3.setForeColor(colors::white);
    for (Control* c : {&Label4, &Label6}) {
        c->setBackColor(colors::red);
        c->setForeColor(colors::white);
    }

    Text4.setPlace(0, 240, 6135, 285);
    Text4.setBackColor(colors::lightGrey);
    Text4.setText(QStringLiteral(" Finestra help"));

    Text5.setPlace(3000, 720, 4695, 285);
    Text5.setBackColor(colors::darkGreen);
    Text5.setForeColor(colors::white);
    Text5.setVisible(false);

    Grid1.setPlace(480, 2040, 1335, 735);
    Grid2.setPlace(3480, 4080, 1455, 735);
    Grid2.setVisible(false);

    Picture2.setPlace(240, 1320, 9135, 6015);
    Picture2.setBackColor(colors::navy);
    Picture2.setVisible(false);

    Label9.setPlace(4080, 0, 4935, 255);
    Label9.setBackColor(colors::navy);
    Label9.setForeColor(colors::white);
    Label9.setCaption(QString());
    const struct {
        Control* control;
        int left, width;
        const char* caption;
    } chartLabels[] = {{&Label10, 720, 255, "C"},
                       {&Label11, 1080, 495, "Sto=0"},
                       {&Label7, 7560, 495, "Label7"},
                       {&Label8, 8160, 255, "B"}};
    for (const auto& l : chartLabels) {
        l.control->setPlace(l.left, 3960, l.width, 255);
        l.control->setBackColor(colors::darkGreen);
        l.control->setForeColor(colors::white);
        l.control->setCaption(QString::fromLatin1(l.caption));
    }

    static const int pictureTops[10] = {2880, 5640, 2520, 2280, 600, 2280, 5640, 2280, 4080, 2280};
    for (int i = 0; i < 10; ++i) {
        // The set is the parent and deletes these controls. find() needs the name with its index,
        // such as "Picture1(3)".
        Picture1[i] = new Control(QStringLiteral("Picture1(%1)").arg(i), this);
        Picture1[i]->setPlace(6840, pictureTops[i], 2895, 1815);
        Picture1[i]->setBackColor(colors::lightGrey);
        Picture1Drawing[i] = new Canvas(this);
    }

    Text3.setPlace(2520, 1080, 3375, 2655);
    Text3.setBackColor(colors::lightGrey);
    Text3.setForeColor(colors::black);
    Text3.setVisible(false);

    Text7.setPlace(480, 840, 1335, 615);
    Text7.setBackColor(colors::blue);
    Text7.setForeColor(colors::white);
    Text7.setVisible(false);

    List3.setPlace(3960, 840, 1815, 2550);
    List3.setBackColor(colors::lightGrey);
    List3.setVisible(false);

    // Appended after the loop above because Picture1 holds null pointers until then, and find()
    // dereferences each entry of the list.
    for (Control* c :
         {&Text4, &Text5, &Grid1, &Grid2, &Picture2, &Label9, &Label10, &Label11, &Label7, &Label8})
        controls.append(c);
    for (Control* c : Picture1)
        controls.append(c);
    for (Control* c : {&Text3, &Text7, &List3})
        controls.append(c);
}

void ControlSet::picturesDrawn()
{
    for (Canvas* drawing : Picture1Drawing)
        if (drawing) drawing->drawingDone();
    Picture2Drawing.drawingDone();
}

// Compares addresses, not names. Picture1[i] and Picture1Drawing[i] belong together by index, so
// both arrays must keep the same order. Any control other than Picture2 and the ten Picture1
// entries gives null.
Canvas* ControlSet::drawingOf(const Control& picture) const
{
    if (&picture == &Picture2) return const_cast<Canvas*>(&Picture2Drawing);
    for (size_t i = 0; i < Picture1.size(); ++i)
        if (Picture1[i] == &picture) return Picture1Drawing[i];
    return nullptr;
}

// The match is exact and case-sensitive; an unknown name gives null, which the caller has to
// check.
Control* ControlSet::find(const QString& name) const
{
    for (Control* c : controls)
        if (c->name() == name) return c;
    return nullptr;
}

QList<Control*> ControlSet::toolbar() const
{
    return controls.mid(0, toolbarCount);
}

QList<Control*> ControlSet::insideMainChart() const
{
    return {const_cast<Control*>(&Label7), const_cast<Control*>(&Label8),
            const_cast<Control*>(&Label9), const_cast<Control*>(&Label10),
            const_cast<Control*>(&Label11)};
}

QList<Control*> ControlSet::hiddenWhileLinked() const
{
    // The members are const inside a const method, but callers get pointers they can change the
    // controls through, hence the cast.
    auto* self = const_cast<ControlSet*>(this);
    return {&self->Command1,  &self->Command3,  &self->Command6,  &self->Command8,  &self->Command9,
            &self->Command10, &self->Command13, &self->Command14, &self->Command17, &self->Text2};
}

// Command3 and Command13 are also in hiddenWhileLinked(). The two lists do not clash, since
// visible and enabled are separate flags of a control.
QList<Control*> ControlSet::lockedDuringCycle() const
{
    auto* self = const_cast<ControlSet*>(this);
    return {&self->Label3,    &self->Command4,  &self->Command5,  &self->Command7,
            &self->Command11, &self->Command12, &self->Command2,  &self->Command15,
            &self->Command16, &self->Command3,  &self->Command13, &self->Picture2};
}

// Only the step from 0 to 1 emits, and the depth is already 1 by then, so changing() is true
// inside the slots. Begin, begin, end, end gives one changesBegun and one changesEnded.
void ControlSet::beginChanges()
{
    if (changeDepth++ == 0) Q_EMIT changesBegun();
}

void ControlSet::endChanges()
{
    // An end without a begin is ignored. A negative depth would make the next beginChanges() start
    // from -1 and emit nothing.
    if (changeDepth == 0) return;
    if (--changeDepth == 0) Q_EMIT changesEnded();
}

} // namespace platform
