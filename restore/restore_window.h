#pragma once
// The window of the restore program `zembrestore`: the user chooses a ZIP
// backup made by the breeding program's "Sauvegarde"; the program checks it
// (a readable archive holding the suite's folders, every container in it
// sound) before it changes anything, asks for confirmation, restores, and
// says how it went.
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace restore {

class FenetreRestauration : public QWidget {
    Q_OBJECT
public:
    explicit FenetreRestauration(QWidget *parent = nullptr);

    QString archive() const;
    void setArchive(const QString &path);
    // Sizes the window to its contents and puts it in the middle of the
    // screen; before it first shows.
    void placer();
    // True once a restore went through.
    bool restaure() const { return restaure_; }

public slots:
    void choisirArchive();
    void restaurer();

private:
    void actualiser();

    QLineEdit *chemin_;
    QPushButton *choisir_, *restaurer_, *fermer_;
    bool restaure_ = false;
};

} // namespace restore
