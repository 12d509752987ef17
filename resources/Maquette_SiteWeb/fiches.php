<?php
// The record of one breeding animal, with its producer and its results.
require_once __DIR__ . '/include/page.inc.php';
require_once __DIR__ . '/admin/fonctions.inc.php';
$db = elev_connexion();
$id = elev_parametre_numero('id');
$id = $id === null ? '0' : $id;
$l = elev_lignes($db, 'SELECT * FROM `elev_reproducteurs` WHERE `id` = ?', array($id));
if (!count($l)) {
    elev_debut($db, 'Fiche');
    echo '<p>Aucun chien de ce num&eacute;ro.</p>';
    elev_fin();
    exit;
}
$a = $l[0];
elev_debut($db, elev_nom_complet($a));
if (($photo = elev_url_photo($a['photo'])) !== '') {
    echo '<p><img src="' . h($photo) . '" alt="' . h($a['nom']) . '"></p>';
}
$champs = array(
    'nom' => 'Nom', 'affixe' => 'Affixe', 'race' => 'Race', 'variete' => "Vari\xE9t\xE9", 'poil' => 'Poil',
    'couleur' => 'Couleur', 'taille' => 'Taille', 'poids' => 'Poids', 'sexe' => 'Sexe',
    'date_naissance' => 'Date de naissance', 'date_deces' => "Date de d\xE9c\xE8s",
    'identification' => 'Identification', 'lof' => 'LOF', 'hanches' => 'Hanches', 'coudes' => 'Coudes',
    'yeux' => 'Yeux', 'adn' => 'ADN', 'cotation' => 'Cotation', 'libre1' => 'Divers 1', 'libre2' => 'Divers 2',
    'libre3' => 'Divers 3', 'libre4' => 'Divers 4', 'libre5' => 'Divers 5', 'lien_database' => 'Lien',
);
// The program writes an unknown size or weight as 0.
foreach (array('taille', 'poids') as $c) {
    if (is_numeric($a[$c]) && (float)$a[$c] == 0) {
        $a[$c] = '';
    }
}
echo '<table class="fiche">';
foreach ($champs as $c => $titre_champ) {
    echo '<tr><th>' . h($titre_champ) . '</th><td class="' . h($c) . '">' . h($a[$c]) . '</td></tr>';
}
$p = elev_lignes($db, 'SELECT * FROM `elev_tiers` WHERE `id` = ?', array($a['producteur_id']));
if (count($p)) {
    $t = $p[0];
    echo '<tr><th>Producteur</th><td class="producteur">' . h(trim($t['civilite'] . ' ' . $t['prenom'] . ' ' . $t['nom'])) .
        ' ' . h($t['affixe']) . ' ' . h($t['code_postal']) . ' ' . h($t['ville']) . '</td></tr>';
}
echo '</table>';
// The shows and the trials under a heading each; an animal with neither
// says so once.
echo "<h2>R\xE9sultats</h2>";
$expos = elev_resultats($db, 'SELECT * FROM `elev_expos` r WHERE r.`chien_id` = ?', array($id));
$travail = elev_resultats($db, 'SELECT * FROM `elev_travail` r WHERE r.`chien_id` = ?', array($id));
if (!count($expos) && !count($travail)) {
    echo '<p>Aucune donn&eacute;e.</p>';
} else {
    echo '<h3>Expositions</h3>';
    elev_tableau($expos,
        array('date' => 'Date', 'lieu' => 'Lieu', 'type' => 'Type', 'juge' => 'Juge', 'classe_abv' => 'Classe',
            'qualificatif' => 'Qualificatif', 'titre' => 'Titre', 'commentaires' => 'Commentaires'));
    echo '<h3>Travail</h3>';
    elev_tableau($travail,
        array('date' => 'Date', 'lieu' => 'Lieu', 'type' => 'Type', 'categorie' => "Cat\xE9gorie",
            'resultats' => "R\xE9sultats", 'qualificatif' => 'Qualificatif', 'titre' => 'Titre',
            'commentaires' => 'Commentaires'));
}
elev_fin();
