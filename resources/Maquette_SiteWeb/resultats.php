<?php
// Show and trial results; by year when opened from a year's menu entry.
require_once __DIR__ . '/include/page.inc.php';
require_once __DIR__ . '/admin/fonctions.inc.php';
$db = elev_connexion();
$e = elev_entree($db);
$annee = $e && (int)$e['parent'] === 9 ? $e['libelle'] : null;
$condition = '';
$parametres = array();
if ($annee !== null) {
    $condition = ' WHERE r.`date` LIKE ?';
    $parametres[] = '%/' . $annee;
}
$joint = ' r LEFT JOIN `elev_reproducteurs` a ON a.id = r.chien_id';
elev_debut($db, $annee !== null ? "Nos r\xE9sultats " . $annee : "Nos r\xE9sultats");
// The lists in pages of 100 rows, one page number for both.
$expos = elev_resultats($db, 'SELECT r.*, a.nom FROM `elev_expos`' . $joint . $condition, $parametres);
$travail = elev_resultats($db, 'SELECT r.*, a.nom FROM `elev_travail`' . $joint . $condition, $parametres);
list($page, $pages) = elev_page(max(count($expos), count($travail)), 100);
echo '<h2>Expositions</h2>';
elev_tableau(array_slice($expos, ($page - 1) * 100, 100),
    array('nom' => 'Chien', 'date' => 'Date', 'lieu' => 'Lieu', 'type' => 'Type', 'juge' => 'Juge',
        'classe_abv' => 'Classe', 'classement' => 'Classement', 'qualificatif' => 'Qualificatif', 'titre' => 'Titre'));
echo '<h2>Travail</h2>';
elev_tableau(array_slice($travail, ($page - 1) * 100, 100),
    array('nom' => 'Chien', 'date' => 'Date', 'lieu' => 'Lieu', 'type' => 'Type', 'categorie' => "Cat\xE9gorie",
        'resultats' => "R\xE9sultats", 'classement' => 'Classement', 'qualificatif' => 'Qualificatif', 'titre' => 'Titre'));
elev_liens_pages($page, $pages, elev_adresse_menu('resultats.php'));
elev_fin();
