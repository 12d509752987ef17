/*
 * Sets a control's minimum width from a count of characters rather than pixels. The count is
 * `chars` when positive, else the control's maximum length, kept within 1..cap. A line edit asks
 * its style to wrap that text in its frame. A combo box hands the count to Qt's own
 * minimum-contents-length sizing.
 */
#include "runtime/form/field_width.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace rt::form {

namespace {
int characters(int maxLength, int chars, int cap)
{
    const int n = chars > 0 ? chars : maxLength;
    // Example: chars 0 with a QLineEdit's default maxLength of 32767 gives cap; chars 8 with cap
    // 30 gives 8.
    return std::clamp(n, 1, cap);
}
} // namespace

void fitWidthToLength(QLineEdit *edit, int chars, int cap)
{
    const int n = characters(edit->maxLength(), chars, cap);
    const QFontMetrics fm = edit->fontMetrics();
    // The text and the frame around it, as the edit's own size hint counts.
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QSize text(fm.averageCharWidth() * n + 2 * 2 /* text margins */, fm.height());
    const QSize whole = edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, edit);
    edit->setMinimumWidth(whole.width());
}

void fitWidthToLength(QComboBox *combo, int chars, int cap)
{
    // A combo with no line edit has no maximum length, so it takes the cap unless `chars` is
    // given.
    const int maxLength = combo->lineEdit() ? combo->lineEdit()->maxLength() : cap;
    combo->setMinimumContentsLength(characters(maxLength, chars, cap));
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
}

} // namespace rt::form
