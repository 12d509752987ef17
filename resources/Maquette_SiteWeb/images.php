<?php
// The kennel's photos, as the breeding program copied them into photos/, in
// pages of a fixed number of pictures, each shown as its thumbnail.
require_once __DIR__ . '/include/page.inc.php';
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
$pages = max(1, (int)ceil(count($photos) / ELEV_PHOTOS_PAR_PAGE));
$page = isset($_GET['page']) && is_string($_GET['page']) && ctype_digit($_GET['page']) ? (int)$_GET['page'] : 1;
$page = min(max(1, $page), $pages);
foreach (array_slice($photos, ($page - 1) * ELEV_PHOTOS_PAR_PAGE, ELEV_PHOTOS_PAR_PAGE) as $f) {
    echo '<figure class="photo">' . elev_vignette($f, '', ' alt="' . h($f) . '" loading="lazy"') . '</figure>';
}
if ($pages > 1) {
    echo '<nav class="pages">';
    if ($page > 1) {
        echo '<a href="images.php?page=' . ($page - 1) . '">Pr&eacute;c&eacute;dente</a> ';
    }
    for ($i = 1; $i <= $pages; $i++) {
        echo $i === $page ? '<strong>' . $i . '</strong> ' : '<a href="images.php?page=' . $i . '">' . $i . '</a> ';
    }
    if ($page < $pages) {
        echo '<a href="images.php?page=' . ($page + 1) . '">Suivante</a>';
    }
    echo '</nav>';
}
elev_fin();
