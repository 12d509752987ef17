<?php
require_once __DIR__ . '/include/page.inc.php';
require_once __DIR__ . '/admin/fonctions.inc.php';
require_once __DIR__ . '/include/reproducteurs.inc.php';
elev_liste_reproducteurs("Etalons utilis\xE9s", "`sexe` = 'M' AND `presence` = 'X'");
