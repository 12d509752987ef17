<?php
// Installation of the site's data: creates the site's tables when they are
// missing, runs the data script the breeding program wrote (sql/lignes.php)
// over the connection $db, then tells how many rows each table holds. It
// reads no request parameter and shows no setting.
require_once __DIR__ . '/../admin/connexion.inc.php';
$db = elev_connexion();
$elev_erreurs = array();
foreach ($ELEV_TABLES as $table => $colonnes) {
    $defs = array();
    foreach ($colonnes as $c) {
        $defs[] = '`' . $c . '` TEXT';
    }
    $sql = 'CREATE TABLE IF NOT EXISTS `' . $table . '` (' . implode(', ', $defs) . ') DEFAULT CHARSET=latin1';
    if (!mysqli_query($db, $sql)) {
        $elev_erreurs[] = $table . ' : ' . mysqli_error($db);
    }
}
$script = __DIR__ . '/../sql/lignes.php';
$script_lu = file_exists($script);
if ($script_lu) {
    include $script;
}
echo '<!DOCTYPE html><html><head><meta charset="windows-1252"><title>Installation</title></head><body>';
echo '<h1>Installation des donn&eacute;es du site</h1>';
echo $script_lu ? '<p>Script de donn&eacute;es ex&eacute;cut&eacute;.</p>' : '<p>Aucun script de donn&eacute;es.</p>';
echo '<table>';
foreach ($ELEV_TABLES as $table => $colonnes) {
    $r = mysqli_query($db, 'SELECT COUNT(*) FROM `' . $table . '`');
    $n = $r ? mysqli_fetch_row($r)[0] : '?';
    echo '<tr><td>' . h($table) . '</td><td class="lignes">' . h($n) . '</td></tr>';
}
echo '</table>';
if (count($elev_erreurs)) {
    echo '<h2>Erreurs</h2><ul>';
    foreach ($elev_erreurs as $e) {
        echo '<li>' . h($e) . '</li>';
    }
    echo '</ul>';
}
echo '</body></html>';
