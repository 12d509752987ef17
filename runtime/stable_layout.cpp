/*
 * Helpers that keep a layout from shifting when its content changes. holdDetailsWidth fixes a
 * values panel at its natural width and puts it in a scroll area that scrolls only vertically.
 * keepRoomWhenHidden keeps a hidden widget's space in its layout. keepRoomFor raises a label's
 * minimum width to fit a sample text.
 */
#include "runtime/stable_layout.h"

#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

namespace rt::win {

QWidget *holdDetailsWidth(QWidget *panel, const QList<QLabel *> &values, int valueChars)
{
    for (QLabel *value : values) {
        value->setWordWrap(true);
        // For example, 20 characters at an average of 7 pixels give each value a minimum of 140
        // pixels.
        value->setMinimumWidth(valueChars * value->fontMetrics().averageCharWidth());
    }
    // Measured after the minimum widths are set, so the natural width includes them.
    const QSize natural = panel->sizeHint();
    panel->setFixedWidth(natural.width());
    QWidget *parent = panel->parentWidget();
    auto *area = new QScrollArea(parent);
    if (parent && parent->layout())
        delete parent->layout()->replaceWidget(panel, area);
    area->setObjectName(panel->objectName());
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    area->setWidget(panel);
    // Room for the scroll bar whether it shows or not: the width never moves.
    area->setFixedWidth(natural.width() + area->verticalScrollBar()->sizeHint().width());
    return area;
}

void keepRoomWhenHidden(QWidget *widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

void keepRoomFor(QLabel *label, const QString &sample)
{
    // Measured by the label itself, with the sample in place of its text.
    const QString text = label->text();
    label->setText(sample);
    const int width = label->minimumSizeHint().width();
    label->setText(text);
    // The max keeps a larger minimum width set earlier.
    label->setMinimumWidth(std::max(label->minimumWidth(), width));
}

} // namespace rt::win
