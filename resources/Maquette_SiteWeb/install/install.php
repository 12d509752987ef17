<?php
// Installation of the site's data, run by the breeding program only: it
// opens this page with a time and a keyed hash of that time made with the
// secret of config.inc.php ($cle_installation); any other call is refused
// with 403 before anything is read or changed.
//
// The data script the program wrote (sql/lignes.php) empties and refills
// the site's tables. It runs in one transaction over InnoDB tables, so that
// visitors see the previous data until the new data is complete, and under
// a named lock, so that two calls at once run one after the other. A script
// that does not end with its closing line, or any failed row, leaves the
// previous data in place.
require_once __DIR__ . '/../admin/connexion.inc.php';

// How far the time of the call may be from the server's clock, either way:
// the computer's clock may be off by some hours.
define('ELEV_VALIDITE_APPEL', 86400);
// How long a call waits for another one to end.
define('ELEV_ATTENTE_VERROU', 60);

function elev_appel_du_programme()
{
    global $cle_installation;
    $cle = isset($cle_installation) ? (string)$cle_installation : '';
    $t = isset($_GET['t']) ? $_GET['t'] : '';
    $jeton = isset($_GET['jeton']) ? $_GET['jeton'] : '';
    if (strlen($cle) < 32 || !is_string($t) || !is_string($jeton) || !ctype_digit($t)
        || abs(time() - (int)$t) > ELEV_VALIDITE_APPEL) {
        return false;
    }
    return hash_equals(hash_hmac('sha256', 'install|' . $t, $cle), strtolower($jeton));
}

// The script is whole when its last line is the closing tag.
function elev_script_complet($chemin)
{
    $texte = @file_get_contents($chemin);
    return $texte !== false && substr(rtrim($texte), -2) === '?>';
}

if (!elev_appel_du_programme()) {
    elev_erreur_page(403, 'Acc&egrave;s refus&eacute; : les donn&eacute;es du site sont install&eacute;es par le '
        . 'programme d\'&eacute;levage. Si ce lien vient de lui, relancez la mise &agrave; jour depuis le programme '
        . '(apr&egrave;s une nouvelle installation du programme, recr&eacute;ez d\'abord le site).');
}

$db = elev_connexion();
$verrou = mysqli_query($db, "SELECT GET_LOCK(CONCAT(DATABASE(), '.elev_installation'), " . ELEV_ATTENTE_VERROU . ')');
if (!$verrou || (string)mysqli_fetch_row($verrou)[0] !== '1') {
    elev_erreur_page(503, 'Une mise &agrave; jour des donn&eacute;es est d&eacute;j&agrave; en cours. '
        . 'R&eacute;essayez dans un instant.');
}

$elev_erreurs = array();
foreach ($ELEV_TABLES as $table => $colonnes) {
    $defs = array();
    foreach ($colonnes as $c) {
        $defs[] = '`' . $c . '` TEXT';
    }
    $sql = 'CREATE TABLE IF NOT EXISTS `' . $table . '` (' . implode(', ', $defs) . ') ENGINE=InnoDB DEFAULT CHARSET=latin1';
    if (!mysqli_query($db, $sql)) {
        elev_erreur_base($table . ' : ' . mysqli_error($db));
    }
    // A table made by an earlier version of the site may have another
    // engine, which would ignore the transaction.
    $moteur = elev_lignes($db, 'SELECT ENGINE FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() '
        . 'AND TABLE_NAME = ?', array($table));
    if (count($moteur) && strcasecmp((string)$moteur[0]['ENGINE'], 'InnoDB') !== 0
        && !mysqli_query($db, 'ALTER TABLE `' . $table . '` ENGINE=InnoDB')) {
        elev_erreur_base($table . ' : ' . mysqli_error($db));
    }
}

$script = __DIR__ . '/../sql/lignes.php';
$etat = 'Aucun script de donn&eacute;es : les donn&eacute;es du site sont inchang&eacute;es.';
if (file_exists($script)) {
    if (!elev_script_complet($script)) {
        $elev_erreurs[] = 'Le script de donn' . "\xE9" . 'es est incomplet (envoi interrompu ?).';
    } elseif (!mysqli_begin_transaction($db)) {
        elev_erreur_base(mysqli_error($db));
    } else {
        include $script;
        if (count($elev_erreurs) === 0 && !mysqli_commit($db)) {
            $elev_erreurs[] = mysqli_error($db);
        }
        if (count($elev_erreurs)) {
            mysqli_rollback($db);
        } else {
            $etat = 'Script de donn&eacute;es ex&eacute;cut&eacute;.';
        }
    }
    if (count($elev_erreurs)) {
        $etat = 'Script de donn&eacute;es non ex&eacute;cut&eacute; : les donn&eacute;es du site sont inchang&eacute;es.';
    }
}
mysqli_query($db, "SELECT RELEASE_LOCK(CONCAT(DATABASE(), '.elev_installation'))");

echo '<!DOCTYPE html><html><head><meta charset="windows-1252"><title>Installation</title></head><body>';
echo '<h1>Installation des donn&eacute;es du site</h1>';
echo '<p>' . $etat . '</p>';
echo '<table>';
foreach ($ELEV_TABLES as $table => $colonnes) {
    $n = elev_lignes($db, 'SELECT COUNT(*) AS n FROM `' . $table . '`');
    echo '<tr><td>' . h($table) . '</td><td class="lignes">' . h($n[0]['n']) . '</td></tr>';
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
