<?php
// The home page: its title, its picture with the caption under it, its text
// with its line breaks, and the map text.
require_once __DIR__ . '/include/page.inc.php';
require_once __DIR__ . '/admin/fonctions.inc.php';

// The map block: the embed code a map service gives (one <iframe> whose
// address is https) becomes that frame, with only its address and size
// kept; anything else is shown as the text it is.
function elev_carte($texte)
{
    $t = trim($texte);
    if (preg_match('/^<iframe\b([^<>]*)>\s*<\/iframe>$/i', $t, $m)
        && preg_match_all('/([a-z-]+)\s*=\s*(?:"([^"]*)"|\'([^\']*)\')/i', $m[1], $attributs, PREG_SET_ORDER)) {
        $valeurs = array();
        foreach ($attributs as $a) {
            $valeurs[strtolower($a[1])] = html_entity_decode($a[2] . (isset($a[3]) ? $a[3] : ''), ENT_QUOTES | ENT_HTML5,
                'Windows-1252');
        }
        $src = isset($valeurs['src']) ? $valeurs['src'] : '';
        if (filter_var($src, FILTER_VALIDATE_URL) && strtolower((string)parse_url($src, PHP_URL_SCHEME)) === 'https'
            && (string)parse_url($src, PHP_URL_HOST) !== '') {
            $taille = '';
            foreach (array('width', 'height') as $dim) {
                if (isset($valeurs[$dim]) && preg_match('/^[0-9]{1,4}%?$/', $valeurs[$dim])) {
                    $taille .= ' ' . $dim . '="' . $valeurs[$dim] . '"';
                }
            }
            return '<iframe src="' . h($src) . '"' . $taille . ' style="border:0" loading="lazy" allowfullscreen '
                . 'referrerpolicy="no-referrer-when-downgrade"></iframe>';
        }
    }
    return nl2br(h($texte));
}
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
    echo '<div class="carte">' . elev_carte($geolocalisation) . '</div>';
}
elev_fin();
