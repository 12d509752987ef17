#pragma once
// The lineage windows of a breeding animal, called from the stock list's
// buttons "Descendance" and "Lignée / mâles", and the bulk photo check of
// the frame's utilities menu.
//
// `Descendants` lists the animal's direct offspring, puppies and breeding
// animals, by name then affix (one row per name and affix, a puppy's values
// first); each of its two scans runs behind a progress window whose
// "Cancel" keeps what it found. No offspring: "Pas de resultats !" and no
// window. `AscendantsM` shows the male line of the sire, that of the dam and
// the ancestors where they meet. Both run in the caller's context and
// return when the window closes: GLOBALRESPONSE completed after "Fermer",
// cancelled otherwise. By name they take the animal in the context's
// `REPRODUCTEURS` buffer, as the stock list leaves it.
//
// `VerifiePhotos` gives every breeding animal without photo the picture
// "Photos" holds under its name and affix (".jpg", else ".gif"), in name
// order behind a progress window, and says how many records it updated (and
// how many writes failed).
#include "kennel/pedigree/lignees.h"
#include "runtime/context.h"
#include "runtime/task.h"

#include <QWidget>

namespace rt::list {
class MemoryList;
}

namespace kennel {

rt::Task<> Descendants(rt::Context &ctx, qint32 reproducteurId);
rt::Task<> Descendants(rt::Context &ctx);
rt::Task<> AscendantsM(rt::Context &ctx, qint32 reproducteurId);
rt::Task<> AscendantsM(rt::Context &ctx);
rt::Task<> VerifiePhotos(rt::Context &ctx);

namespace lignee {

// The three male-line lists: the two lines side by side under their
// captions, the common list centred below them, joined to both by lines
// drawn in the gap.
class CadreLignees : public QWidget {
    Q_OBJECT
public:
    explicit CadreLignees(const LignesMales &lignes, QWidget *parent = nullptr);
    rt::list::MemoryList *pere() const { return pere_; }
    rt::list::MemoryList *mere() const { return mere_; }
    rt::list::MemoryList *communs() const { return communs_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    rt::list::MemoryList *pere_, *mere_, *communs_;
};

} // namespace lignee
} // namespace kennel
