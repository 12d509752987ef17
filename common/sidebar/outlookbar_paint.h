#pragma once
// Painting of the side bar from its model and layout, on any QPainter (the
// window, or an image for a screenshot).
#include "common/sidebar/outlookbar_layout.h"

#include <QIcon>
#include <functional>

class QPainter;

namespace common {

using BarIconProvider = std::function<QIcon(const QString &fileName)>;

void paintBar(QPainter &p, const OutlookBarModel &model, const BarLayout &layout,
              const BarIconProvider &icons);

} // namespace common
