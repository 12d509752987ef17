<?php
require_once __DIR__ . '/include/reproducteurs.inc.php';
elev_liste_reproducteurs('Souvenirs', "`presence` = 'N'");
