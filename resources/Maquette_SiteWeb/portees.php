<?php
// The litters to come: the matings whose litter is still expected (its
// expected birth from today on or, for a mating without an expected date,
// a mating of the last 70 days), with the names of the stud and the dam.
require_once __DIR__ . '/include/page.inc.php';
require_once __DIR__ . '/admin/fonctions.inc.php';
$db = elev_connexion();
$race = elev_race_choisie($db);
$sql = 'SELECT s.*, m.nom AS nom_male, f.nom AS nom_chienne FROM `elev_saillies` s ' .
    'LEFT JOIN `elev_reproducteurs` m ON m.id = s.male_id LEFT JOIN `elev_reproducteurs` f ON f.id = s.chienne_id' .
    " WHERE (STR_TO_DATE(s.date_prevue, '%d/%m/%Y') >= CURDATE() OR (TRIM(s.date_prevue) = ''" .
    " AND STR_TO_DATE(s.date_saillie, '%d/%m/%Y') >= CURDATE() - INTERVAL 70 DAY))";
$parametres = array();
if ($race !== null) {
    $sql .= ' AND TRIM(s.race) = ?';
    $parametres[] = trim($race);
}
// In the order of the expected births (63 days after a mating without one).
$sql .= " ORDER BY COALESCE(STR_TO_DATE(NULLIF(TRIM(s.date_prevue), ''), '%d/%m/%Y'),"
    . " STR_TO_DATE(s.date_saillie, '%d/%m/%Y') + INTERVAL 63 DAY)";
elev_debut($db, $race !== null ? "Port\xE9es \xE0 venir - " . $race : "Port\xE9es \xE0 venir");
elev_tableau(elev_lignes($db, $sql, $parametres), array('date_saillie' => 'Saillie', 'nom_chienne' => 'Femelle',
    'nom_male' => "M\xE2le", 'race' => 'Race', 'date_prevue' => "Naissance pr\xE9vue", 'date_prevue_56' => "D\xE9part pr\xE9vu"));
elev_fin();
