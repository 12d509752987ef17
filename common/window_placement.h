#pragma once
// Where each window was and how large it was, kept between runs in the
// program's INI file, one section per window procedure. A window calls
// INIRESTOREWINDOW right after it opens and INISAVEWINDOW when it closes,
// with its own procedure name.
#include <QString>
#include <cstdint>

class QWidget;

namespace common {

// The programs' INI files, relative to the program folder.
inline const QString kKennelIni = QStringLiteral("./Fichiers/zembkennel.ini");
inline const QString kInvoiceIni = QStringLiteral("./fichiers/zembinvoice.ini");

// The empty value of a position or size: not saved, not restored.
constexpr std::int32_t kNoPlace = INT32_MIN;

// Writes "Maximize" and "Minimize" ("Yes"/"No"), and, for a window that is
// neither maximised nor minimised, "XPos" and "YPos", and "Width" and
// "Height" when the window is resizable (while it still has the size a
// smaller screen forced on it, the size it asked: rt::win::sizeToKeep);
// entries with nothing to say are deleted.
void INISAVEWINDOW(const QString &procedure, const QString &profile, QWidget *window);

// Applies what INISAVEWINDOW saved. Nothing is restored unless "Maximize"
// reads "Yes" or "No". A window is never opened minimised, never moved to a
// place where none of it shows on a screen, never made larger than the screen,
// never made smaller than it needs now (its controls and its caption).
// Call it before the window is first shown, and show it with show() so that
// a restored maximised state holds.
void INIRESTOREWINDOW(const QString &procedure, const QString &profile, QWidget *window);

} // namespace common
