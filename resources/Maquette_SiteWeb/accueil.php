<?php
// The home page: its title, its picture with the caption under it, its text
// with its line breaks, and the map text.
require_once __DIR__ . '/include/page.inc.php';
$db = elev_connexion();
elev_debut($db, isset($titreaccueil) ? $titreaccueil : 'Accueil');
$image = isset($photoaccueil) ? basename(str_replace('\\', '/', $photoaccueil)) : '';
if ($image !== '' && $image !== 'images') {
    echo '<figure><img class="accueil" src="images/' . h(rawurlencode($image)) . '" alt="' . h($image) . '">';
    echo '<figcaption>' . h(isset($titrephotoaccueil) ? $titrephotoaccueil : '') . '</figcaption></figure>';
}
// The configuration turned the text's line breaks into "<br />": each piece
// between them is text.
$morceaux = explode('<br />', isset($texteaccueil) ? $texteaccueil : '');
echo '<div class="texte">' . implode('<br />', array_map('h', $morceaux)) . '</div>';
if (isset($geolocalisation) && trim($geolocalisation) !== '') {
    echo '<div class="carte">' . nl2br(h($geolocalisation)) . '</div>';
}
elev_fin();
