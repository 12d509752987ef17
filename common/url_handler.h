#pragma once
// Opening links with the desktop's default program: web pages, mail
// addresses and documents of the program folder. Nothing else is opened: an
// address comes from the data, and handing any text to the desktop could run
// a program it names.
#include <QString>
#include <QUrl>

class QWidget;

namespace common {

struct LinkCheck {
    QUrl url;        // what will be opened
    QString refusal; // why not, in French; empty when the link may be opened
    bool ok() const { return refusal.isEmpty(); }
};

// Accepted: "http:" and "https:" addresses with a host, a "www." address
// without its scheme (opened as http), "mailto:" with an address, and a
// document (not a program) inside the program folder, given as a path
// (relative to the program folder or absolute) or as a "file:" address
// (whose anchor, "#section", is kept). Blanks around the address are dropped.
LinkCheck checkLink(const QString &address);

// Opens the address when checkLink accepts it; otherwise shows why not.
// owner: the caller's window, parent of the message. Returns whether the
// address was handed to the desktop.
bool URLHANDLER(QWidget *owner, const QString &address);

// "mailto:" and the address, encoded so that nothing in it can add headers.
QString mailtoAddress(const QString &email);
// The place page of a web map for a postal address: each part without its
// trailing blanks, encoded, joined by "+".
QString mapPlaceAddress(const QString &address, const QString &postcode, const QString &town,
                        const QString &country);

// The link of a third party's web site and mail: only a web address (a
// site given without scheme gets "https://") or a plain mail address (no
// "?", no blank, one "@") is opened, through URLHANDLER; anything else
// (a "file:" address, a mail carrying headers) is told and opens nothing.
bool openSite(QWidget *owner, const QString &site);
bool openMail(QWidget *owner, const QString &email);

} // namespace common
