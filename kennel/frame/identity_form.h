#pragma once
// The kennel's identity, asked once, on the first start on an empty program
// folder: the fields of the settings record that no other window edits.
#include <QDialog>
#include <QMap>
#include <QString>

class QLineEdit;

namespace rt::db {
class Table;
}

namespace kennel {

class FicheIdentite : public QDialog {
    Q_OBJECT
public:
    explicit FicheIdentite(QWidget *parent = nullptr);

    // The field of the settings record ("TITRE", …) → its entry.
    QLineEdit *saisie(const QString &field) const { return fields_.value(field); }
    // Copies the entries into the settings record's buffer.
    void copierDans(rt::db::Table &proprietaires) const;

    // The fields asked, in order.
    static QStringList champs();

public slots:
    // Checks the entries; a missing name or a character that cannot be
    // stored is said in French and the entry keeps the focus.
    void accept() override;

private:
    QMap<QString, QLineEdit *> fields_;
};

} // namespace kennel
