#pragma once
// Values as wide as the usual widest of the animal columns: the stock list
// and the animal pickers size their columns for them (and their captions).
#include <QString>

namespace kennel::echantillon {

inline QString id() { return QStringLiteral("000000"); }
inline QString nom() { return QStringLiteral("Bella Vita Luna"); }
inline QString affixe() { return QStringLiteral("des Terres de Valombre"); }
inline QString race() { return QStringLiteral("Berger Blanc Suisse"); }
inline QString variete() { return QStringLiteral("Poil mi-long"); }
inline QString date() { return QStringLiteral("00/00/0000"); }
inline QString identification() { return QStringLiteral("250269606123456"); }
inline QString lof() { return QStringLiteral("LOF 1 12345/6789"); }

} // namespace kennel::echantillon
