<?php
// The kennel's news, from install/news.txt as the breeding program writes
// it: one item a line, date~place~text, Windows-1252; inside a field "\\"
// stands for a backslash, "\~" for a tilde and "\n" for a line break.
require_once __DIR__ . '/include/page.inc.php';
require_once __DIR__ . '/admin/fonctions.inc.php';

// The three fields of a line, unescaped.
function elev_champs_news($ligne)
{
    $champs = array('');
    $n = strlen($ligne);
    for ($i = 0; $i < $n; $i++) {
        $c = $ligne[$i];
        if ($c === '\\' && $i + 1 < $n) {
            $s = $ligne[++$i];
            $champs[count($champs) - 1] .= ($s === 'n') ? "\n" : $s;
        } elseif ($c === '~') {
            $champs[] = '';
        } else {
            $champs[count($champs) - 1] .= $c;
        }
    }
    return array_pad(array_slice($champs, 0, 3), 3, '');
}

$db = elev_connexion();
elev_debut($db, "Actualit\xE9s");
$fichier = __DIR__ . '/install/news.txt';
$lignes = is_file($fichier) ? file($fichier, FILE_IGNORE_NEW_LINES) : array();
$vues = 0;
echo '<table class="actualites">';
foreach ($lignes as $ligne) {
    $ligne = rtrim($ligne, "\r");
    if ($ligne === '') {
        continue;
    }
    list($date, $lieu, $texte) = elev_champs_news($ligne);
    echo '<tr><td class="date">' . h($date) . '</td><td class="lieu">' . h($lieu) . '</td><td class="texte">'
        . nl2br(h($texte)) . '</td></tr>';
    $vues++;
}
echo '</table>';
if ($vues === 0) {
    echo '<p>Aucune actualit&eacute;.</p>';
}
elev_fin();
