<?php
// The puppies the breeding program publishes.
require_once __DIR__ . '/include/page.inc.php';
require_once __DIR__ . '/admin/fonctions.inc.php';

// A puppy's photo, from photos/ where the breeding program copies them; a
// name that is not one plain file name gives none. A puppy gone without a
// photo is given "puppy_vendu.jpg": that picture is the site's own
// (images/), and the word "Vendu" stands for it when the site has none.
function elev_photo_chiot($c)
{
    $photo = trim($c['photo']);
    if ($photo === 'puppy_vendu.jpg') {
        return is_file(__DIR__ . '/images/puppy_vendu.jpg')
            ? '<img class="chiot" src="images/puppy_vendu.jpg" alt="Vendu">' : '<span class="vendu">Vendu</span>';
    }
    $fichier = elev_fichier_photo($photo);
    return $fichier === '' ? '' : elev_vignette($fichier, ' class="chiot"', ' alt="' . h($c['nom']) . '"');
}
$db = elev_connexion();
$race = elev_race_choisie($db);
$sql = 'SELECT * FROM `elev_chiots`';
$parametres = array();
if ($race !== null) {
    $sql .= ' WHERE TRIM(`race`) = ?';
    $parametres[] = trim($race);
}
$chiots = elev_lignes($db, $sql . ' ORDER BY `race`, `nom`', $parametres);
// A kennel's puppies over the years: a page shows a fixed number of them.
list($page, $pages) = elev_page(count($chiots), 24);
$chiots = array_slice($chiots, ($page - 1) * 24, 24);
foreach ($chiots as $i => $c) {
    $chiots[$i]['nom_complet'] = elev_nom_complet($c);
    $chiots[$i]['parents'] = implode(' x ', array_filter(array(trim($c['nom_pere']), trim($c['nom_mere'])), 'strlen'));
    $chiots[$i]['photo_html'] = elev_photo_chiot($c);
    $chiots[$i]['etat'] = (int)$c['reservation_id'] > 0 ? "R\xE9serv\xE9" : (trim($c['cause_sortie']) !== '' ? $c['cause_sortie'] : 'Disponible');
}
elev_debut($db, $race !== null ? 'Nos chiots - ' . $race : 'Nos chiots');
elev_tableau_html($chiots, array('photo_html' => 'Photo', 'nom_complet' => 'Nom', 'race' => 'Race', 'sexe' => 'Sexe', 'couleur' => 'Couleur',
    'date_naissance' => 'Naissance', 'parents' => 'Parents', 'etat' => "\xC9tat"), null, array('photo_html'));
elev_liens_pages($page, $pages, elev_adresse_menu('chiots.php'));
elev_fin();
