#include "runtime/form/bindings.h"

#include "runtime/cp1252.h"
#include "runtime/form/form.h"
#include "runtime/msgbox.h"
#include "runtime/picture.h"
#include "runtime/storage/record.h"
#include "runtime/storage/table.h"
#include "runtime/window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTreeView>

#include <algorithm>

namespace rt::form {

namespace {

const QString kDatePicture = QStringLiteral("@d6");

int fieldIndex(const UpdateForm &form, const QString &field)
{
    if (field.isEmpty())
        return -1;
    const int i = form.options().table->fieldIndex(field);
    if (i < 0)
        throw std::logic_error("unknown field " + field.toStdString());
    return i;
}

int maxChars(const UpdateForm &form, int field)
{
    return form.options().table->fields()[size_t(field)].type.maxChars();
}

// The keys typed into a field, turned as its Typing says.
class TypingFilter : public QObject {
public:
    TypingFilter(QLineEdit *edit, Typing typing, QObject *parent)
        : QObject(parent), edit_(edit), typing_(typing)
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !edit_ || edit_->isReadOnly())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const QString text = key->text();
        if (text.size() != 1)
            return false;
        const QChar c = text.at(0);
        QString replaced;
        if (typing_ == Typing::Capitals && c.isLower()) {
            // Only to a capital that can be stored (not µ to a Greek Mu).
            if (const QChar upper = c.toUpper(); upper != c && rt::cp1252::toByte(upper))
                replaced = upper;
        } else if (typing_ == Typing::Digits) {
            static const QString row = QString::fromUtf8("&é\"'(-è_çà");
            const qsizetype at = row.indexOf(c);
            if (at >= 0)
                replaced = QString::number((at + 1) % 10);
        }
        if (replaced.isEmpty())
            return false;
        edit_->insert(replaced);
        return true;
    }

private:
    QPointer<QLineEdit> edit_;
    Typing typing_;
};

} // namespace

void applyTyping(QWidget *control, Typing typing)
{
    if (typing == Typing::AsTyped || !control)
        return;
    QLineEdit *edit = qobject_cast<QLineEdit *>(control);
    if (auto *combo = qobject_cast<QComboBox *>(control))
        edit = combo->lineEdit();
    if (!edit)
        return;
    auto *filter = new TypingFilter(edit, typing, edit);
    edit->installEventFilter(filter);
    if (edit != control)
        control->installEventFilter(filter);
}

// --- Binding ---------------------------------------------------------------------

Binding::Binding(UpdateForm &form, const QString &field) : form_(form), field_(fieldIndex(form, field)) {}

Binding::~Binding() = default;

void Binding::recall(const db::Record &history, db::Record &record) const
{
    if (field_ < 0)
        return;
    const db::FieldDecl &f = record.decl().fields()[size_t(field_)];
    for (int e = 0; e < f.dim; ++e)
        record.slot(f.firstSlot + e) = history.slot(f.firstSlot + e);
}

void Binding::focusBack(bool beep) const
{
    const auto w = widgets();
    if (w.empty())
        return;
    if (beep)
        rt::win::rejectInput(w.front());
    else
        w.front()->setFocus(Qt::OtherFocusReason);
}

bool Binding::runAccept(bool inPass)
{
    if (!accept(inPass))
        return false;
    if (check_ && !check_(inPass)) {
        focusBack();
        return false;
    }
    return true;
}

void Binding::changed()
{
    if (form_.loading())
        return;
    dirty_ = true;
    store(form_.record());
}

// --- Display ---------------------------------------------------------------------

DisplayBinding::DisplayBinding(UpdateForm &form, QLabel *label, const QString &field, const QString &picture)
    : Binding(form, field), label_(label), picture_(picture)
{
    recallable_ = false;
}

void DisplayBinding::load(const db::Record &record)
{
    if (label_)
        label_->setText(rt::picture::formatNumber(record.integer(field_), picture_));
}

// --- Text -------------------------------------------------------------------------

TextBinding::TextBinding(UpdateForm &form, QLineEdit *edit, const QString &field, Typing typing)
    : Binding(form, field), edit_(edit)
{
    edit->setMaxLength(maxChars(form, field_));
    applyTyping(edit, typing);
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this] { changed(); });
}

void TextBinding::load(const db::Record &record)
{
    if (edit_ && edit_->text() != db::trimRight(record.text(field_)))
        edit_->setText(db::trimRight(record.text(field_)));
}

void TextBinding::store(db::Record &record)
{
    if (edit_ && !edit_->isReadOnly())
        record.setText(field_, edit_->text());
}

bool TextBinding::accept(bool inPass)
{
    dirty_ = false;
    if (!inPass || !required_ || !edit_ || !db::trimRight(edit_->text()).isEmpty())
        return true;
    if (!requiredMessage_.isEmpty())
        rt::msg::show(form_.windowTitle(), requiredMessage_, rt::msg::Icon::Exclamation);
    focusBack(requiredMessage_.isEmpty());
    return false;
}

TextBinding &TextBinding::required(const QString &message)
{
    required_ = true;
    requiredMessage_ = message;
    return *this;
}

std::vector<QWidget *> TextBinding::widgets() const
{
    return edit_ ? std::vector<QWidget *>{edit_.data()} : std::vector<QWidget *>{};
}

// --- Number -----------------------------------------------------------------------

NumberBinding::NumberBinding(UpdateForm &form, QLineEdit *edit, const QString &field)
    : Binding(form, field), edit_(edit)
{
    applyTyping(edit, Typing::Digits);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [this] {
        if (!form_.loading())
            dirty_ = true;
    });
}

void NumberBinding::load(const db::Record &record)
{
    if (!edit_)
        return;
    const db::FieldType &type = record.decl().fields()[size_t(field_)].type;
    const std::int64_t v = record.integer(field_);
    QString shown;
    if (v != 0) {
        shown = QString::number(v);
        if (type.places > 0) {
            const bool negative = v < 0;
            QString digits = QString::number(negative ? -v : v).rightJustified(type.places + 1, u'0');
            digits.insert(digits.size() - type.places, u',');
            shown = (negative ? QStringLiteral("-") : QString()) + digits;
        }
    }
    if (edit_->text() != shown)
        edit_->setText(shown);
}

bool NumberBinding::read(db::Record &record, bool complain)
{
    if (!edit_)
        return true;
    const db::FieldType &type = record.decl().fields()[size_t(field_)].type;
    QString text = edit_->text().trimmed();
    text.replace(u',', u'.');
    std::int64_t value = 0;
    bool ok = true;
    if (!text.isEmpty()) {
        if (type.places > 0) {
            const double d = text.toDouble(&ok);
            double scaled = d;
            for (int i = 0; i < type.places; ++i)
                scaled *= 10;
            value = std::llround(scaled);
            // No more decimals than the field keeps.
            const int dot = int(text.indexOf(u'.'));
            if (dot >= 0 && text.size() - dot - 1 > type.places)
                ok = false;
        } else {
            value = text.toLongLong(&ok);
        }
    }
    if (!ok || value < type.minValue() || value > type.maxValue()) {
        if (complain)
            focusBack(true);
        return false;
    }
    record.setInteger(field_, value);
    return true;
}

void NumberBinding::store(db::Record &record) { read(record, false); }

bool NumberBinding::accept(bool)
{
    dirty_ = false;
    if (!read(form_.record(), true))
        return false;
    form_.redisplay();
    return true;
}

std::vector<QWidget *> NumberBinding::widgets() const
{
    return edit_ ? std::vector<QWidget *>{edit_.data()} : std::vector<QWidget *>{};
}

// --- Memo ---------------------------------------------------------------------------

MemoBinding::MemoBinding(UpdateForm &form, QPlainTextEdit *edit, const QString &memo)
    : Binding(form, QString()), edit_(edit), memo_(memo)
{
    recallable_ = false;
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this] { changed(); });
}

void MemoBinding::load(const db::Record &record)
{
    if (edit_ && edit_->toPlainText() != record.memo(memo_))
        edit_->setPlainText(record.memo(memo_));
}

void MemoBinding::store(db::Record &record)
{
    if (edit_)
        record.setMemo(memo_, edit_->toPlainText());
}

std::vector<QWidget *> MemoBinding::widgets() const
{
    return edit_ ? std::vector<QWidget *>{edit_.data()} : std::vector<QWidget *>{};
}

// --- Check box ----------------------------------------------------------------------

CheckBinding::CheckBinding(UpdateForm &form, QCheckBox *box, const QString &field, QString checkedValue,
                           QString uncheckedValue)
    : Binding(form, field), box_(box), on_(std::move(checkedValue)), off_(std::move(uncheckedValue))
{
    QObject::connect(box, &QCheckBox::toggled, box, [this] { changed(); });
}

void CheckBinding::load(const db::Record &record)
{
    if (box_)
        box_->setChecked(db::trimRight(record.text(field_)) == on_);
}

void CheckBinding::store(db::Record &record)
{
    if (box_)
        record.setText(field_, box_->isChecked() ? on_ : off_);
}

std::vector<QWidget *> CheckBinding::widgets() const
{
    return box_ ? std::vector<QWidget *>{box_.data()} : std::vector<QWidget *>{};
}

// --- Radio buttons ---------------------------------------------------------------------

ChoiceBinding::ChoiceBinding(UpdateForm &form, std::vector<std::pair<QRadioButton *, QString>> choices,
                             const QString &field)
    : Binding(form, field)
{
    for (auto &[button, value] : choices) {
        choices_.emplace_back(button, value);
        QObject::connect(button, &QRadioButton::toggled, button, [this](bool on) {
            if (on)
                changed();
        });
    }
}

void ChoiceBinding::load(const db::Record &record)
{
    const QString value = db::trimRight(record.text(field_));
    for (auto &[button, v] : choices_) {
        if (!button)
            continue;
        // Exclusive buttons cannot all be unchecked: a value no button
        // stores leaves every button clear.
        const bool exclusive = button->autoExclusive();
        button->setAutoExclusive(false);
        button->setChecked(v == value);
        button->setAutoExclusive(exclusive);
    }
}

void ChoiceBinding::store(db::Record &record)
{
    for (auto &[button, v] : choices_)
        if (button && button->isChecked()) {
            record.setText(field_, v);
            return;
        }
}

std::vector<QWidget *> ChoiceBinding::widgets() const
{
    std::vector<QWidget *> out;
    // The checked button first: it is the one the focus goes to.
    for (auto &[button, v] : choices_)
        if (button && button->isChecked())
            out.push_back(button.data());
    for (auto &[button, v] : choices_)
        if (button && !button->isChecked())
            out.push_back(button.data());
    return out;
}

// --- Date ---------------------------------------------------------------------------------

DateBinding::DateBinding(UpdateForm &form, QLineEdit *edit, const QString &field, QPushButton *calendar)
    : Binding(form, field), edit_(edit), calendar_(calendar)
{
    edit->setMaxLength(10);
    edit->setPlaceholderText(QStringLiteral("jj/mm/aaaa"));
    applyTyping(edit, Typing::Digits);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [this] {
        if (!form_.loading())
            dirty_ = true;
    });
    if (calendar) {
        calendar->setToolTip(calendar->toolTip().isEmpty() ? QStringLiteral("Choisir une date")
                                                           : calendar->toolTip());
        QObject::connect(calendar, &QPushButton::clicked, calendar, [this] { pick(); });
    }
}

void DateBinding::load(const db::Record &record)
{
    if (edit_)
        edit_->setText(rt::picture::formatDate(std::int32_t(record.integer(field_)), kDatePicture));
}

bool DateBinding::read(db::Record &record, bool complain)
{
    if (!edit_)
        return true;
    const auto read = rt::picture::deformatDate(edit_->text().trimmed(), rt::picture::Picture::parse(kDatePicture));
    if (!read.error.isEmpty()) {
        if (complain)
            focusBack(true);
        return false;
    }
    record.setInteger(field_, read.value);
    return true;
}

void DateBinding::store(db::Record &record) { read(record, false); }

bool DateBinding::accept(bool)
{
    dirty_ = false;
    if (!read(form_.record(), true))
        return false;
    form_.redisplay();
    return true;
}

std::vector<QWidget *> DateBinding::widgets() const
{
    return edit_ ? std::vector<QWidget *>{edit_.data()} : std::vector<QWidget *>{};
}

void DateBinding::pick()
{
    store(form_.record());
    std::int32_t date = std::int32_t(form_.record().integer(field_));
    const int y = form_.geometry().y() + (calendar_ ? calendar_->mapTo(&form_, QPoint(0, 0)).y() : 0);
    form_.services().pickDate(date, y, &form_);
    form_.record().setInteger(field_, date);
    form_.redisplay();
}

// --- Code field ----------------------------------------------------------------------------

CodeBinding::CodeBinding(UpdateForm &form, QComboBox *combo, const QString &field, CodeTable code)
    : Binding(form, field), combo_(combo), code_(std::move(code))
{
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->lineEdit()->setMaxLength(maxChars(form, field_));
    if (!code_.heading.isEmpty()) {
        auto *model = new QStandardItemModel(0, 1, combo);
        model->setHorizontalHeaderLabels({code_.heading});
        combo->setModel(model);
        auto *view = new QTreeView(combo);
        view->setRootIsDecorated(false);
        view->setHeaderHidden(false);
        view->header()->setStretchLastSection(true);
        combo->setView(view);
    }
    QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo, [this] { changed(); });
    QObject::connect(combo, &QComboBox::activated, combo, [this](int) {
        if (form_.loading())
            return;
        store(form_.record());
        runAccept(false);
    });
}

void CodeBinding::showValue(const QString &value)
{
    const int at = find(value);
    combo_->setCurrentIndex(at);
    combo_->setEditText(at >= 0 ? entries_[at] : value);
}

void CodeBinding::load(const db::Record &record)
{
    if (combo_) {
        const QSignalBlocker block(combo_);
        showValue(db::trimRight(record.text(field_)));
    }
}

void CodeBinding::store(db::Record &record)
{
    if (combo_)
        record.setText(field_, combo_->currentText().left(maxChars(form_, field_)));
}

std::vector<QWidget *> CodeBinding::widgets() const
{
    return combo_ ? std::vector<QWidget *>{combo_.data()} : std::vector<QWidget *>{};
}

bool CodeBinding::fill()
{
    db::Table &t = form_.tableOf(*code_.table);
    const db::Record kept = t.record();
    QStringList labels;
    int rc = t.set(-1);
    while (rc == 0 && (rc = t.next()) == 0)
        labels << db::trimRight(t.text(code_.labelField));
    t.record() = kept;
    if (rc != db::kNotAvailable) {
        form_.services().message(35, code_.table->messageName());
        return false;
    }
    entries_ = codeListEntries(labels, code_.listedOnce);
    filled_ = true;
    if (!combo_)
        return true;
    const QSignalBlocker block(combo_);
    combo_->clear();
    combo_->addItems(entries_);
    if (entries_.isEmpty())
        form_.record().setText(field_, QString());
    showValue(db::trimRight(form_.record().text(field_)));
    return true;
}

QStringList codeListEntries(QStringList labels, bool listedOnce)
{
    std::stable_sort(labels.begin(), labels.end(),
                     [](const QString &a, const QString &b) { return rt::cp1252::compareNoCase(a, b) < 0; });
    if (listedOnce)
        labels.erase(std::unique(labels.begin(), labels.end()), labels.end());
    return labels;
}

int CodeBinding::find(const QString &value) const
{
    // Without regard to case, as the code table's unique key compares: a
    // value typed in other letters is the row already there.
    for (int i = 0; i < entries_.size(); ++i)
        if (rt::cp1252::compareNoCase(entries_[i], value) == 0)
            return i;
    return -1;
}

bool CodeBinding::accept(bool inPass)
{
    dirty_ = false;
    const QString value = db::trimRight(form_.record().text(field_));
    if (const int at = find(value); at >= 0) {
        form_.record().setText(field_, entries_[at]);
        const QSignalBlocker block(combo_);
        showValue(entries_[at]);
        return true;
    }
    if (value.isEmpty())
        return true; // nothing chosen: nothing to look up or add
    if (!code_.offerAdd) {
        focusBack();
        return false;
    }
    const int answer = rt::msg::show(code_.caption, code_.question, rt::msg::Icon::Question,
                                     rt::msg::Yes | rt::msg::No, rt::msg::Yes);
    if (answer != rt::msg::Yes) {
        focusBack();
        return false;
    }
    db::Table &t = form_.tableOf(*code_.table);
    const db::Record kept = t.record();
    t.record().clear();
    t.setText(code_.labelField, value);
    const int rc = t.add();
    t.record() = kept;
    if (rc != 0) {
        form_.services().message(14);
        focusBack();
        return false;
    }
    if (!fill())
        return false;
    return accept(inPass);
}

} // namespace rt::form
