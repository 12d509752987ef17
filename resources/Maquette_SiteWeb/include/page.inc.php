<?php
// The look every page shares: the theme, the menu drawn from elev_menu, and
// the page's head and foot. Every printed value goes through h(). What the
// pages do besides lies in admin/fonctions.inc.php, which every page loads
// after this file (the pages of earlier releases load this file alone).
require_once __DIR__ . '/../admin/connexion.inc.php';
require_once __DIR__ . '/../admin/fonctions.inc.php';

function elev_theme()
{
    global $theme;
    $t = isset($theme) ? (string)$theme : '';
    if (!preg_match('/^[A-Za-z0-9_-]+$/', $t) || !is_dir(__DIR__ . '/../themes/' . $t)) {
        $t = 'Nature';
    }
    return $t;
}

// The entries drawn, as nested lists of links.
function elev_menu_branche($arbre)
{
    if (!count($arbre)) {
        return '';
    }
    $s = '<ul>';
    foreach ($arbre as $e) {
        $s .= '<li><a href="' . h($e['lien']) . '">' . h($e['libelle']) . '</a>' . elev_menu_branche($e['sous'])
            . '</li>';
    }
    return $s . '</ul>';
}

function elev_menu($db)
{
    $entree = elev_entree($db);
    return '<nav class="menu">'
        . elev_menu_branche(elev_menu_arbre(elev_menu_enfants($db), 0, $entree ? (int)$entree['id'] : -1)) . '</nav>';
}

function elev_debut($db, $titre)
{
    $elevage = isset($GLOBALS['titre']) ? $GLOBALS['titre'] : '';
    // Laid out at the device's width: the themes stack the menu over the
    // content on a phone.
    echo '<!DOCTYPE html><html><head><meta charset="windows-1252">'
        . '<meta name="viewport" content="width=device-width, initial-scale=1"><title>' . h($titre) . '</title>';
    echo '<link rel="stylesheet" href="themes/' . h(elev_theme()) . '/style.css"></head><body>';
    echo '<header>' . h($elevage) . '</header>';
    echo elev_menu($db);
    echo '<main><h1>' . h($titre) . '</h1>';
}

function elev_fin()
{
    echo '</main></body></html>';
}

