<?php
require_once __DIR__ . '/include/page.inc.php';
require_once __DIR__ . '/admin/fonctions.inc.php';
require_once __DIR__ . '/include/reproducteurs.inc.php';
elev_liste_reproducteurs("Nos m\xE2les", "`sexe` = 'M' AND `presence` NOT IN ('E', 'I', 'N', 'X')");
