<?php
// The kennel's photos, as the breeding program copied them into photos/, in
// pages of a fixed number of pictures, each shown as its thumbnail.
require_once __DIR__ . '/include/page.inc.php';
require_once __DIR__ . '/admin/fonctions.inc.php';
define('ELEV_PHOTOS_PAR_PAGE', 24);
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
list($page, $pages) = elev_page(count($photos), ELEV_PHOTOS_PAR_PAGE);
foreach (array_slice($photos, ($page - 1) * ELEV_PHOTOS_PAR_PAGE, ELEV_PHOTOS_PAR_PAGE) as $f) {
    echo '<figure class="photo">' . elev_vignette($f, '', ' alt="' . h($f) . '" loading="lazy"') . '</figure>';
}
elev_liens_pages($page, $pages, 'images.php');
elev_fin();
