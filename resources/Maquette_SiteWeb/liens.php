<?php
// The kennel's links: the breeding program does not keep any yet.
require_once __DIR__ . '/include/page.inc.php';
require_once __DIR__ . '/admin/fonctions.inc.php';
$db = elev_connexion();
elev_debut($db, 'Liens');
echo '<p>Aucun lien.</p>';
elev_fin();
