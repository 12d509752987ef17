/*
 * Wraps the caller's known-number test and picker in one check closure. The form is captured by
 * reference, so the closure must not outlive it.
 */
#include "common/thirdparties/numero_tiers.h"

#include "runtime/context.h"
#include "runtime/form/form.h"
#include "runtime/msgbox.h"

namespace common {

std::function<bool(bool inPass)> numeroTiersOuChoix(rt::form::UpdateForm &form, std::function<bool()> connu,
                                                    std::function<rt::Task<>()> choisir, QString refus)
{
    return [&form, connu = std::move(connu), choisir = std::move(choisir), refus = std::move(refus)](bool inPass) {
        if (connu())
            return true;
        if (inPass) {
            rt::msg::show(form.windowTitle(), refus, rt::msg::Icon::Exclamation);
            return false;
        }
        // The picker is spawned, not awaited, so the check answers true at once while the picker
        // runs.
        form.context().spawn(choisir());
        return true;
    };
}

} // namespace common
