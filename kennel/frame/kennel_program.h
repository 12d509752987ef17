#pragma once
// The breeding program's entry: shows its frame window.
class QWidget;

namespace kennel {
QWidget *startFrame();
}
