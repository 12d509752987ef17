#pragma once
// "Impression livret chiot - page pedigree": the pedigree page of the puppy
// booklet. The puppy's tree is computed for the call through instances of
// its own (no shared work tables, the caller's buffers untouched), with the
// booklet's line builders; a puppy or an ancestor that no record names
// leaves its box empty. The page is the pedigree print's, every printed
// item named for the XML output by etiquettesXmlLivret(); it reads the
// settings record itself. Always previewed; the target is picked in the
// preview: the printer, XML, text, PDF or HTML. GLOBALRESPONSE: 1 when the
// page was composed (printed or not), 2 on "Cancel".
#include "kennel/pedigree/arbre.h"
#include "kennel/register/report_frame.h"

namespace kennel {

// The 80 XML element names, in the page's order of items.
const QStringList &etiquettesXmlLivret();

// The puppy's tree as the page prints it.
pedigree::Pedigree pedigreeLivret(qint32 idChiot, const pedigree::Source &source);
rt::report::Layout layoutPedigreeLivret();

rt::Task<rt::report::Result> Impression_Pedigree_Livret(rt::Context &ctx, qint32 idChiot,
                                                        impression::Sortie sortie = {});

} // namespace kennel
