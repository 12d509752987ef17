#pragma once
// The invoicing program's entry: shows its frame window.
class QWidget;

namespace invoicing {
QWidget *startFrame();
}
