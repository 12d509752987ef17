#include "runtime/committed_text.h"

#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QPointer>
#include <QWidget>

namespace rt {

namespace {

class CommittedText : public QObject {
public:
    CommittedText(QWidget *widget, std::function<void(QChar)> type)
        : QObject(widget), widget_(widget), type_(std::move(type))
    {
        // For Qt's own tests of the attribute; an item view turns it off
        // again on a cell it does not edit, which answer() makes up for.
        widget->setAttribute(Qt::WA_InputMethodEnabled);
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != widget_)
            return false;
        if (event->type() == QEvent::InputMethodQuery)
            return answer(static_cast<QInputMethodQueryEvent *>(event));
        if (event->type() != QEvent::InputMethod)
            return false;
        // Input methods commit composed letters; one that sends a letter and
        // its combining accent apart must not reach the list as two
        // characters, the second one matching nothing stored.
        const QString text =
            static_cast<QInputMethodEvent *>(event)->commitString().normalized(QString::NormalizationForm_C);
        event->accept();
        const QPointer<CommittedText> alive(this);
        for (const QChar c : text) {
            if (!alive)
                break; // a character closed the widget
            if (!c.isSurrogate())
                type_(c);
        }
        return true;
    }

private:
    // The widget answers every query but ImEnabled, which is ours: the
    // widget takes composed letters. An item view turns its attribute
    // WA_InputMethodEnabled on and off with its current cell (on only for
    // a cell it edits), and a widget without the attribute answers no
    // query at all: the answers are given here whatever it holds.
    bool answer(QInputMethodQueryEvent *query)
    {
        for (quint32 bit = 1; bit != 0; bit <<= 1) {
            const auto q = Qt::InputMethodQuery(bit);
            if (query->queries() & q)
                query->setValue(q, q == Qt::ImEnabled ? QVariant(widget_->isEnabled()) : widget_->inputMethodQuery(q));
        }
        query->accept();
        return true;
    }

    QWidget *widget_;
    std::function<void(QChar)> type_;
};

} // namespace

void typeCommittedText(QWidget *widget, std::function<void(QChar)> type)
{
    new CommittedText(widget, std::move(type));
}

} // namespace rt
