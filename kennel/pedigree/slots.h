#pragma once
// The slots of a pedigree, in heap order: slot 1 is the subject, the sire of
// slot n is slot 2n and its dam 2n+1; generation g holds slots 2^g to
// 2^(g+1)-1. Boxes show slots 1 to 31 (four generations of ancestors); ids
// are known up to slot 63 (the fifth generation). Ids are 32-bit: an animal
// numbered above 65535 is itself, never another animal.
#include <QString>

namespace kennel::pedigree {

inline constexpr int kCases = 31;  // boxes shown: slots 1-31
inline constexpr int kConnus = 63; // slots whose ids are known

constexpr int slotPere(int n) { return 2 * n; }
constexpr int slotMere(int n) { return 2 * n + 1; }
// The subject is generation 0, its parents 1, …
int generation(int slot);
// True for the sire's side (2, 4-5, 8-11, …), false for the dam's side and
// the subject.
bool cotePere(int slot);

// The text of a box whose id names no animal.
QString texteIntrouvable(qint32 id);

} // namespace kennel::pedigree
