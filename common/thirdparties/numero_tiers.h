#pragma once
// A third party's number typed in a form (the client of an invoice, of a
// reservation): the field's check when it is left.
//
//   bindNumber(edit, "NUM_CLI_FACT").setCheck(common::numeroTiersOuChoix(
//       *this, [this] { return clientConnu(); }, [this] { return choisirClient(); }, texteRefus));
//
// No number (0) or a number that names someone passes. One that names
// nobody opens the picker of third parties, as "Client" does (`choisir`,
// started on the form's context; its choice comes back through the form's
// refresh). In OK's pass over every field the picker would come too late:
// the number is refused there with `refus` and the focus stays on it.
#ifndef Q_MOC_RUN
#include "runtime/task.h"
#endif

#include <QString>
#include <functional>

namespace rt::form {
class UpdateForm;
}

namespace common {

std::function<bool(bool inPass)> numeroTiersOuChoix(rt::form::UpdateForm &form, std::function<bool()> connu,
                                                    std::function<rt::Task<>()> choisir, QString refus);

} // namespace common
