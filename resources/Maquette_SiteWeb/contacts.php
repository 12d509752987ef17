<?php
// The kennel's identity, as the settings give it.
require_once __DIR__ . '/include/page.inc.php';
require_once __DIR__ . '/admin/fonctions.inc.php';
$db = elev_connexion();
elev_debut($db, 'Contacts');
$lignes = array(
    'titre' => "\xC9levage", 'adresse1' => 'Adresse', 'adresse2' => '', 'codepostal' => 'Code postal',
    'ville' => 'Ville', 'tel_fixe' => "T\xE9l\xE9phone", 'tel_mobile' => 'Portable', 'email' => 'E-mail',
    'siteweb' => 'Site web', 'numero_eleveur' => "N\xB0 d'\xE9leveur", 'numero_siret' => "N\xB0 SIRET",
);
echo '<table class="contacts">';
foreach ($lignes as $variable => $libelle) {
    if (isset($GLOBALS[$variable]) && trim($GLOBALS[$variable]) !== '') {
        echo '<tr><th>' . h($libelle) . '</th><td class="' . h($variable) . '">' . h($GLOBALS[$variable]) . '</td></tr>';
    }
}
echo '</table>';
elev_fin();
