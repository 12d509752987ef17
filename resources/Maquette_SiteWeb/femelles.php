<?php
require_once __DIR__ . '/include/page.inc.php';
require_once __DIR__ . '/admin/fonctions.inc.php';
require_once __DIR__ . '/include/reproducteurs.inc.php';
elev_liste_reproducteurs('Nos femelles', "`sexe` = 'F' AND `presence` NOT IN ('E', 'I', 'N')");
