<?php
// The puppies the breeding program publishes.
require_once __DIR__ . '/include/page.inc.php';
$db = elev_connexion();
$race = elev_race_choisie($db);
$sql = 'SELECT * FROM `elev_chiots`';
$parametres = array();
if ($race !== null) {
    $sql .= ' WHERE TRIM(`race`) = ?';
    $parametres[] = trim($race);
}
$chiots = elev_lignes($db, $sql . ' ORDER BY `race`, `nom`', $parametres);
foreach ($chiots as $i => $c) {
    $chiots[$i]['nom_complet'] = elev_nom_complet($c);
    $chiots[$i]['parents'] = $c['nom_pere'] . ' x ' . $c['nom_mere'];
    $chiots[$i]['etat'] = (int)$c['reservation_id'] > 0 ? "R\xE9serv\xE9" : (trim($c['cause_sortie']) !== '' ? $c['cause_sortie'] : 'Disponible');
}
elev_debut($db, $race !== null ? 'Nos chiots - ' . $race : 'Nos chiots');
elev_tableau($chiots, array('nom_complet' => 'Nom', 'race' => 'Race', 'sexe' => 'Sexe', 'couleur' => 'Couleur',
    'date_naissance' => 'Naissance', 'parents' => 'Parents', 'etat' => "\xC9tat"));
elev_fin();
