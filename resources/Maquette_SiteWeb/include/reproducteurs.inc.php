<?php
// The pages that list breeding animals of one kind: females, males, studs
// used and memories; by breed when opened from a breed's menu entry.
require_once __DIR__ . '/page.inc.php';

function elev_liste_reproducteurs($titre, $condition)
{
    $db = elev_connexion();
    $race = elev_race_choisie($db);
    $sql = 'SELECT * FROM `elev_reproducteurs` WHERE ' . $condition;
    $parametres = array();
    if ($race !== null) {
        $sql .= ' AND TRIM(`race`) = ?';
        $parametres[] = trim($race);
    }
    $sql .= ' ORDER BY `race`, `nom`';
    $lignes = elev_lignes($db, $sql, $parametres);
    foreach ($lignes as $i => $l) {
        $lignes[$i]['nom_complet'] = elev_nom_complet($l);
    }
    elev_debut($db, $race !== null ? $titre . ' - ' . $race : $titre);
    // Each name opens the animal's page while the site holds that page.
    elev_tableau($lignes, array('nom_complet' => 'Nom', 'race' => 'Race', 'couleur' => 'Couleur',
        'date_naissance' => 'Naissance'), elev_page_du_site('fiches.php') ? function ($l) {
            return 'fiches.php?id=' . (int)$l['id'];
        } : null);
    elev_fin();
}
