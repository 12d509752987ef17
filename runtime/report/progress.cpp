/*
 * Formats progress percentages and implements the minimal progress window. openWindow restores the
 * placement and resets and shows the window, showProgress moves the bar and the text, and
 * closeWindow saves the placement and hides the window. The Cancel button, Escape and the title
 * bar's close button all call onCancel; the window never closes itself on cancel.
 */
#include "runtime/report/progress.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace rt::report {

QString percentText(int percent)
{
    // The number is right-aligned on three positions: 7 gives "  7% Completed".
    return QStringLiteral("%1% Completed").arg(percent, 3);
}

int percentOf(long long read, long long expected)
{
    // Nothing expected: any record read counts as done (read 5 of 0 gives 100).
    if (expected <= 0)
        return read > 0 ? 100 : 0;
    // Integer division, capped: 1 of 3 gives 33, and 250 of 200 gives 125, capped to 100.
    return int(std::min<long long>(100, read * 100 / expected));
}

ProgressDialog::ProgressDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ReportProgress"));
    auto *layout = new QVBoxLayout(this);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    percent_ = new QLabel(this);
    percent_->setAlignment(Qt::AlignCenter);
    caption_ = new QLabel(this);
    caption_->setAlignment(Qt::AlignCenter);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    layout->addWidget(bar_);
    layout->addWidget(percent_);
    layout->addWidget(caption_);
    layout->addWidget(cancel_, 0, Qt::AlignHCenter);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        // When the frame has set no onCancel, a click does nothing.
        if (onCancel)
            onCancel();
    });
    setMinimumWidth(260);
}

void ProgressDialog::openWindow(const QString &title, const QString &percentText,
                                const QString &caption, const QString &section)
{
    section_ = section;
    // The placement is restored before show, so the window appears at its kept place.
    if (placement.restore && !section_.isEmpty())
        placement.restore(section_, this);
    setWindowTitle(title);
    bar_->setValue(0);
    percent_->setText(percentText);
    caption_->setText(caption);
    caption_->setVisible(!caption.isEmpty());
    show();
}

void ProgressDialog::showProgress(int percent, const QString &text)
{
    bar_->setValue(percent);
    percent_->setText(text);
}

void ProgressDialog::closeWindow()
{
    // Saved only while visible, so closing a window that is already hidden stores nothing.
    if (placement.save && !section_.isEmpty() && isVisible())
        placement.save(section_, this);
    hide();
}

// QDialog::reject is not called, so Escape does not hide the window; the frame decides through
// onCancel.
void ProgressDialog::reject()
{
    if (onCancel)
        onCancel();
}

} // namespace rt::report
