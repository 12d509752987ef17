<?php
require_once __DIR__ . '/include/reproducteurs.inc.php';
elev_liste_reproducteurs("Nos m\xE2les", "`sexe` = 'M' AND `presence` NOT IN ('E', 'I', 'N', 'X')");
