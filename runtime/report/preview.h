#pragma once
// The windows of a report run: the print preview and the output-target
// chooser.
#include "runtime/report/outputs.h"

#include <QDialog>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;

namespace rt::report {

// The print preview: one page at a time, opened maximised at 100 % zoom on
// page 1. "Imprimer" accepts (the pages are output), "Fermer" and Escape
// reject (nothing is output). When targets are given the target is picked
// in the preview itself.
class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    PreviewDialog(const Document &doc, const std::vector<Target> &targets, Target current,
                  QWidget *parent = nullptr);

    int currentPage() const { return page_; } // 0-based
    int zoomPercent() const { return zoom_; }
    void showPage(int index);
    void setZoom(int percent);
    // The target picked (the current one when no choice is offered).
    Target chosenTarget() const;

    QPushButton *printButton() const { return print_; }
    QPushButton *closeButton() const { return close_; }
    QLabel *pageView() const { return view_; }

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void refresh();

    const Document &doc_;
    std::vector<Target> targets_;
    Target current_;
    int page_ = 0;
    int zoom_ = 100;
    QComboBox *targetBox_ = nullptr;
    QPushButton *print_;
    QPushButton *close_;
    QLabel *pageLabel_;
    QLabel *view_;
    QScrollArea *scroll_;
};

// The output-target chooser: one radio button per target, the first one
// checked, "OK" and "Cancel".
class TargetChooser : public QDialog {
    Q_OBJECT
public:
    TargetChooser(const std::vector<Target> &offered, QWidget *parent = nullptr);
    std::optional<Target> chosen() const;
    QRadioButton *button(Target t) const;

private:
    std::vector<std::pair<Target, QRadioButton *>> buttons_;
};

} // namespace rt::report
