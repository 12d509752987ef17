/*
 * Turns the platform codes into their French texts and builds Error values from them; a driver
 * error always carries code 90, with the driver's own code and message beside it. The current
 * error is held in a thread-local variable, so each thread reads back only what its own table
 * operations last set.
 */
#include "runtime/storage/error.h"

namespace rt::db {

QString codeText(int code)
{
    switch (code) {
    case kOk: return {};
    case kNotFound: return QStringLiteral("Fichier introuvable");
    case kAccessDenied: return QStringLiteral("Accès refusé");
    case kLocked: return QStringLiteral("Fichier verrouillé par une autre station");
    case kNotAvailable: return QStringLiteral("Enregistrement non disponible");
    case kRecordNotFound: return QStringLiteral("Enregistrement introuvable");
    case kNotOpen: return QStringLiteral("Fichier non ouvert");
    case kDuplicateKey: return QStringLiteral("Création de clé en double");
    case kKeysInvalid: return QStringLiteral("Clés à reconstruire");
    case kLayoutMismatch: return QStringLiteral("Déclaration d'enregistrement invalide");
    case kAlreadyOpen: return QStringLiteral("Fichier déjà ouvert");
    case kChanged: return QStringLiteral("Enregistrement modifié par une autre station");
    case kDriver: return QStringLiteral("Erreur du pilote de fichiers");
    // Any code without a text of its own, for example 99, reads "Erreur 99".
    default: return QStringLiteral("Erreur %1").arg(code);
    }
}

Error makeError(int code) { return Error{code, codeText(code), 0, {}}; }

Error driverError(int driverCode, const QString &driverText)
{
    return Error{kDriver, codeText(kDriver), driverCode, driverText};
}

namespace {
thread_local Error tlsLast;
}

const Error &lastError() { return tlsLast; }
void setLastError(const Error &e) { tlsLast = e; }

} // namespace rt::db
