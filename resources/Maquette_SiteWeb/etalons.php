<?php
require_once __DIR__ . '/include/reproducteurs.inc.php';
elev_liste_reproducteurs("Etalons utilis\xE9s", "`sexe` = 'M' AND `presence` = 'X'");
