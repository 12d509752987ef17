<?php
// The connection of every page: the settings of config.inc.php, a mysqli
// connection in latin1 (MySQL's name for Windows-1252, the code page of the
// breeding data) and the pages sent as windows-1252.
require_once __DIR__ . '/tables.inc.php';
require_once __DIR__ . '/erreurs.inc.php';
if (file_exists(__DIR__ . '/config.inc.php')) {
    require_once __DIR__ . '/config.inc.php';
}
header('Content-Type: text/html; charset=windows-1252');
// A page is held until it ends, so that a failure met half-way can still
// replace it by a plain message with its own status.
ob_start();

function h($texte)
{
    return htmlspecialchars((string)$texte, ENT_QUOTES | ENT_SUBSTITUTE, 'Windows-1252');
}

function elev_connexion()
{
    global $base_serveur, $base_utilisateur, $base_mdp, $base_nom;
    $hote = isset($base_serveur) ? $base_serveur : '';
    $port = (int)ini_get('mysqli.default_port');
    if (preg_match('/^(.*):([0-9]+)$/', $hote, $m)) {
        $hote = $m[1];
        $port = (int)$m[2];
    }
    mysqli_report(MYSQLI_REPORT_OFF);
    $db = @mysqli_connect($hote, isset($base_utilisateur) ? $base_utilisateur : '',
        isset($base_mdp) ? $base_mdp : '', isset($base_nom) ? $base_nom : '', $port);
    if (!$db) {
        elev_erreur_base(mysqli_connect_error());
    }
    mysqli_set_charset($db, 'latin1');
    return $db;
}

// One row of a site table, as the data script gives it: a prepared
// statement, every value bound as text.
function elev_ligne($db, $table, $valeurs)
{
    global $ELEV_TABLES, $elev_erreurs;
    static $requetes = array();
    if (!isset($ELEV_TABLES[$table]) || !is_array($valeurs) || count($valeurs) != count($ELEV_TABLES[$table])) {
        $elev_erreurs[] = 'Ligne refus' . "\xE9" . 'e pour la table ' . $table;
        return false;
    }
    if (!isset($requetes[$table])) {
        $sql = 'INSERT INTO `' . $table . '` VALUES (' . implode(', ', array_fill(0, count($valeurs), '?')) . ')';
        $requetes[$table] = mysqli_prepare($db, $sql);
        if (!$requetes[$table]) {
            $elev_erreurs[] = $table . ' : ' . mysqli_error($db);
            unset($requetes[$table]);
            return false;
        }
    }
    $st = $requetes[$table];
    $texte = array();
    foreach ($valeurs as $v) {
        $texte[] = (string)$v;
    }
    mysqli_stmt_bind_param($st, str_repeat('s', count($texte)), ...$texte);
    if (!mysqli_stmt_execute($st)) {
        $elev_erreurs[] = $table . ' : ' . mysqli_stmt_error($st);
        return false;
    }
    return true;
}

// The rows of a query with bound text parameters.
function elev_lignes($db, $sql, $parametres = array())
{
    $st = mysqli_prepare($db, $sql);
    if (!$st) {
        elev_erreur_base(mysqli_error($db));
    }
    if (count($parametres)) {
        $texte = array();
        foreach ($parametres as $p) {
            $texte[] = (string)$p;
        }
        mysqli_stmt_bind_param($st, str_repeat('s', count($texte)), ...$texte);
    }
    if (!mysqli_stmt_execute($st)) {
        elev_erreur_base(mysqli_stmt_error($st));
    }
    $r = mysqli_stmt_get_result($st);
    $lignes = $r ? mysqli_fetch_all($r, MYSQLI_ASSOC) : array();
    mysqli_stmt_close($st);
    return $lignes;
}
