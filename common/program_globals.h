#pragma once
// Values shared on purpose by every window of a program (not per window
// context): the side bar's thread number, which the frame sets when it
// starts the side bar and to which the lists report their closing, and the
// copies of settings the windows show.
#include <QString>

namespace common {

// The side bar's context number (0 until the frame starts it).
inline int THREAD_SIDEPANEL = 0;

// The kennel's own affix, from the settings record, copied by
// the frame at start and after the settings change.
inline QString TITULAIRE_AFFIXE;

} // namespace common
