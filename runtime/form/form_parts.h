#pragma once
// Pieces of an update form that a form may word or place its own way.
#include <QString>
#include <cstdint>

class QBoxLayout;
class QWidget;

namespace rt::form {

class UpdateForm;

// A row added to `layout`: the record's number after `numberCaption`, then
// its two dates after their captions (the fields ID, DATECREATION,
// DATEMODIFICATION; labels "id", "creee", "modifiee").
// UpdateForm::addRecordStamp is this row with "Crée le :" and "Modifiée le :".
void addRecordStamp(UpdateForm &form, QBoxLayout *layout, const QString &numberCaption,
                    const QString &createdCaption, const QString &modifiedCaption);

// The date picker on `date`, its window placed just below `button` (the
// form's top plus the button's); the date stays as it was on a cancel.
void pickDateBelow(UpdateForm &form, std::int32_t &date, const QWidget *button);

} // namespace rt::form
