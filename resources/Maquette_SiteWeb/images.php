<?php
// The kennel's photos, as the breeding program copied them into photos/.
require_once __DIR__ . '/include/page.inc.php';
$db = elev_connexion();
elev_debut($db, 'En images');
$photos = array();
foreach (scandir(__DIR__ . '/photos') as $f) {
    if (preg_match('/\.(jpe?g|png|gif|bmp)$/i', $f)) {
        $photos[] = $f;
    }
}
if (!count($photos)) {
    echo '<p>Aucune photo.</p>';
}
foreach ($photos as $f) {
    echo '<figure class="photo"><img src="photos/' . h(rawurlencode($f)) . '" alt="' . h($f) . '"></figure>';
}
elev_fin();
