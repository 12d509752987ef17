<?php
// The site's entry: the home page or, when the breeder took it off the
// site, the first page of the menu, shown at the site's own address. A site
// left without any page of the menu says so in its frame. The pages are
// run here, at the top level, as when they are asked for by name: the
// settings they read are global.
require_once __DIR__ . '/include/page.inc.php';
require_once __DIR__ . '/admin/fonctions.inc.php';
$elev_page_montree = elev_page_d_entree();
if ($elev_page_montree !== null) {
    require __DIR__ . '/' . $elev_page_montree;
} else {
    elev_debut(elev_connexion(), 'Accueil');
    echo '<p>Ce site ne pr&eacute;sente aucune page pour le moment.</p>';
    elev_fin();
}
