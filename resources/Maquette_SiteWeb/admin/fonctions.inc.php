<?php
// What the pages do besides their look (include/page.inc.php): the query's
// numbers, the menu's entries and the pages the site holds, the page the
// site's address shows, tables, lists in pages, results, names and photos.
//
// The breeder may change include/page.inc.php, and an upgrade keeps a
// changed copy as it stands, whichever release it came from: it may define
// some of these functions its own way and lack the others. So every page
// loads it first, then this file, which defines each function only where
// no such copy did; and a function whose use changes takes a new name
// (elev_tableau_html), which no earlier copy can hold. This file lies in
// the program's folder admin/, whose shipped files the program puts back
// whenever they are missing from the template's copy.
require_once __DIR__ . '/connexion.inc.php';

// A number of the query (?menu=, ?id=, ?page=), as its digits; null when
// it is missing or anything else (an array, a sign, letters), which is then
// taken as absent.
if (!function_exists('elev_parametre_numero')) {
    function elev_parametre_numero($nom)
    {
        $v = isset($_GET[$nom]) ? $_GET[$nom] : null;
        return is_string($v) && ctype_digit($v) ? $v : null;
    }
}

// The entry chosen in the menu, when the page was opened from it.
if (!function_exists('elev_entree')) {
    function elev_entree($db)
    {
        $menu = elev_parametre_numero('menu');
        if ($menu === null) {
            return null;
        }
        $l = elev_lignes($db, 'SELECT * FROM `elev_menu` WHERE `id` = ?', array($menu));
        return count($l) ? $l[0] : null;
    }
}

// The breed of a breed entry (its parent is one of the fixed entries 3 to 8).
if (!function_exists('elev_race_choisie')) {
    function elev_race_choisie($db)
    {
        $e = elev_entree($db);
        if ($e && in_array((int)$e['parent'], array(3, 4, 5, 6, 7, 8), true)) {
            return $e['libelle'];
        }
        return null;
    }
}

// Whether the site holds the page $page, a plain name beside the pages: a
// page the breeder took off the site (deleted from the template copy, from
// the server or from the local site) must not stay in the menu as a dead
// link. Asked of stat(), not is_file(): a host whose opcode cache answers
// is_file() from what it compiled (opcache.enable_file_override) still
// sees there a page deleted since. Each page is looked at once a request.
if (!function_exists('elev_page_du_site')) {
    function elev_page_du_site($page)
    {
        static $vues = array();
        $page = (string)$page;
        if (!isset($vues[$page])) {
            $s = strpbrk($page, "/\\:\0") === false ? @stat(__DIR__ . '/../' . $page) : false;
            $vues[$page] = $s !== false && ($s['mode'] & 0170000) === 0100000;
        }
        return $vues[$page];
    }
}

// The entries the menu draws under $parent, in order: each with its page,
// the address it links to and the entries drawn under it. An animal's entry
// shows only under the entry the page was opened from ($ouverte): a large
// kennel's menu would otherwise carry every animal on every page. An entry
// whose page the site does not hold (an animal's opens fiches.php) is not
// drawn: the entries under it that open the same page go with it, the
// others take its place, so the home page's going leaves the rest of the
// menu.
if (!function_exists('elev_menu_arbre')) {
    function elev_menu_arbre($enfants, $parent, $ouverte)
    {
        $arbre = array();
        if (!isset($enfants[$parent])) {
            return $arbre;
        }
        foreach ($enfants[$parent] as $e) {
            $animal = (int)$e['item'] > 0;
            if ($animal && $parent !== $ouverte) {
                continue;
            }
            $page = $animal ? 'fiches.php' : (string)$e['page'];
            if (!elev_page_du_site($page)) {
                $arbre = array_merge($arbre, elev_menu_arbre($enfants, (int)$e['id'], $ouverte));
                continue;
            }
            $arbre[] = array(
                'libelle' => $e['libelle'],
                'page' => $page,
                'lien' => $animal ? 'fiches.php?id=' . (int)$e['item'] : $page . '?menu=' . (int)$e['id'],
                'sous' => elev_menu_arbre($enfants, (int)$e['id'], $ouverte),
            );
        }
        return $arbre;
    }
}

// The menu's rows by their parent, each parent's in the order of their ids.
if (!function_exists('elev_menu_enfants')) {
    function elev_menu_enfants($db)
    {
        $enfants = array();
        foreach (elev_lignes($db, 'SELECT * FROM `elev_menu` ORDER BY CAST(`id` AS UNSIGNED)') as $e) {
            $enfants[(int)$e['parent']][] = $e;
        }
        return $enfants;
    }
}

// The page the site's address shows: the home page or, the breeder having
// taken it off the site, the first page the menu draws on a page opened
// from no entry (the entries whose page is gone leaving their place to
// those under them, as the menu does); null when the menu holds no page.
// The home page is looked for first: the database is asked only without it.
if (!function_exists('elev_page_d_entree')) {
    function elev_page_d_entree()
    {
        if (elev_page_du_site('accueil.php')) {
            return 'accueil.php';
        }
        $arbre = elev_menu_arbre(elev_menu_enfants(elev_connexion()), 0, -1);
        return count($arbre) ? $arbre[0]['page'] : null;
    }
}

// A table of rows: the columns to show, with their headings. The columns
// named in $html hold HTML made by the page; every other value is text.
function elev_tableau_html($lignes, $colonnes, $lien, $html)
{
    if (!count($lignes)) {
        echo '<p>Aucune donn&eacute;e.</p>';
        return;
    }
    echo '<table><tr>';
    foreach ($colonnes as $titre) {
        echo '<th>' . h($titre) . '</th>';
    }
    echo '</tr>';
    foreach ($lignes as $l) {
        echo '<tr>';
        $premiere = true;
        foreach ($colonnes as $c => $titre) {
            $v = in_array($c, $html, true) ? $l[$c] : h($l[$c]);
            if ($premiere && $lien) {
                $v = '<a href="' . h($lien($l)) . '">' . $v . '</a>';
            }
            echo '<td>' . $v . '</td>';
            $premiere = false;
        }
        echo '</tr>';
    }
    echo '</table>';
}

// The same under the name the pages of every release call. A page.inc.php
// of the first releases has an elev_tableau of its own, which knows no HTML
// column: a page with one calls elev_tableau_html.
if (!function_exists('elev_tableau')) {
    function elev_tableau($lignes, $colonnes, $lien = null, $html = array())
    {
        elev_tableau_html($lignes, $colonnes, $lien, $html);
    }
}

// A list shown $par_page items at a time: the page asked for (?page=n,
// kept between the first and the last) and the number of pages.
if (!function_exists('elev_page')) {
    function elev_page($total, $par_page)
    {
        $pages = max(1, (int)ceil($total / $par_page));
        $page = elev_parametre_numero('page');
        $page = $page === null ? 1 : (int)$page;
        return array(min(max(1, $page), $pages), $pages);
    }
}

// The links to the pages of a list; $adresse is the page's own address
// with its other parameters (the menu entry chosen).
if (!function_exists('elev_liens_pages')) {
    function elev_liens_pages($page, $pages, $adresse)
    {
        if ($pages <= 1) {
            return;
        }
        $adresse .= strpos($adresse, '?') === false ? '?page=' : '&page=';
        echo '<nav class="pages">';
        if ($page > 1) {
            echo '<a href="' . h($adresse . ($page - 1)) . '">Pr&eacute;c&eacute;dente</a> ';
        }
        for ($i = 1; $i <= $pages; $i++) {
            echo $i === $page ? '<strong>' . $i . '</strong> ' : '<a href="' . h($adresse . $i) . '">' . $i . '</a> ';
        }
        if ($page < $pages) {
            echo '<a href="' . h($adresse . ($page + 1)) . '">Suivante</a>';
        }
        echo '</nav>';
    }
}

// The address of the page under way with the menu entry it was opened from.
if (!function_exists('elev_adresse_menu')) {
    function elev_adresse_menu($page)
    {
        $menu = elev_parametre_numero('menu');
        return $menu === null ? $page : $page . '?menu=' . (int)$menu;
    }
}

// Results (shows, trials) of the query $sql over `r`, the latest first and
// the undated last; a result without a date (month form "0") shows blank.
if (!function_exists('elev_resultats')) {
    function elev_resultats($db, $sql, $parametres)
    {
        $lignes = elev_lignes($db, $sql . " ORDER BY (TRIM(r.`date`) IN ('0', '')), "
            . "CAST(SUBSTRING_INDEX(r.`date`, '/', -1) AS UNSIGNED) DESC, "
            . "CAST(SUBSTRING_INDEX(r.`date`, '/', 1) AS UNSIGNED) DESC, CAST(r.`id` AS UNSIGNED)", $parametres);
        foreach ($lignes as $i => $l) {
            if (trim($l['date']) === '0') {
                $lignes[$i]['date'] = '';
            }
        }
        return $lignes;
    }
}

// The name an animal is known by: the affix before or after the name.
if (!function_exists('elev_nom_complet')) {
    function elev_nom_complet($l)
    {
        $affixe = trim($l['affixe']);
        if ($affixe === '') {
            return $l['nom'];
        }
        return $l['affixe_place'] === 'B' ? $affixe . ' ' . $l['nom'] : $l['nom'] . ' ' . $affixe;
    }
}

// The name on the server of a photo of photos/, from its name as the
// breeding program keeps it in the data (Windows-1252): the file on the
// server is named in UTF-8. A name that is not one plain file name ("..",
// a separator) gives ''.
if (!function_exists('elev_fichier_photo')) {
    function elev_fichier_photo($nom)
    {
        $nom = trim((string)$nom);
        if ($nom === '' || $nom === '.' || $nom === '..' || strpbrk($nom, "/\\:\0") !== false) {
            return '';
        }
        $utf8 = @iconv('Windows-1252', 'UTF-8', $nom);
        return $utf8 === false ? '' : $utf8;
    }
}

// The address of a photo of photos/, from its name in the data
// (percent-encoded UTF-8); '' when the name gives no file.
if (!function_exists('elev_url_photo')) {
    function elev_url_photo($nom)
    {
        $fichier = elev_fichier_photo($nom);
        return $fichier === '' ? '' : 'photos/' . rawurlencode($fichier);
    }
}

// A picture of photos/ (its file name on the server) on a page of many:
// its thumbnail, which the breeding program puts under the same name in
// photos/vignettes/, as a link to the photo; the photo itself when it has
// no thumbnail. $avant and $apres are the <img>'s other attributes, HTML.
if (!function_exists('elev_vignette')) {
    function elev_vignette($fichier, $avant, $apres)
    {
        $photo = 'photos/' . rawurlencode($fichier);
        if (!is_file(__DIR__ . '/../photos/vignettes/' . $fichier)) {
            return '<img' . $avant . ' src="' . h($photo) . '"' . $apres . '>';
        }
        return '<a href="' . h($photo) . '"><img' . $avant . ' src="' . h('photos/vignettes/' . rawurlencode($fichier)) . '"'
            . $apres . '></a>';
    }
}
