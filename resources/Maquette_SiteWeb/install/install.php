<?php
// Installation of the site's data, run by the breeding program only: it
// opens this page with a time (seconds, one new time for each address it
// makes) and a keyed hash of that time made with the secret of
// config.inc.php ($cle_installation); any other call is refused with 403
// before anything is read or changed. Such an address works once, and only
// within minutes of its time: the first call spends it (the spent hashes are
// kept in the table elev_appels_installation), so an address found later in
// a browser's history or a server log is refused.
//
// The data script the program wrote (sql/lignes.php) empties and refills
// the site's tables. It runs in one transaction over InnoDB tables, so that
// visitors see the previous data until the new data is complete, and under
// a named lock, so that two calls at once run one after the other. A script
// that does not end with its closing line, that does not parse, or any
// failed row, leaves the previous data in place.
//
// The script's text is read once, and that very text is checked and run
// (eval): never a compile of the file that PHP's opcode cache (OPcache)
// may have kept from an earlier upload, which a host may run for a minute
// or for good after the file changed, and which eval never uses.
require_once __DIR__ . '/../admin/connexion.inc.php';
// Loaded after it: a connection include the breeder changed and kept from
// the first releases lacks the failure pages this page ends with.
require_once __DIR__ . '/../admin/erreurs.inc.php';

// How far the time of the call may be from the server's clock, either way,
// in seconds: the program opens the address as soon as it has made it, and
// the computer's clock may be somewhat off.
define('ELEV_VALIDITE_APPEL', 600);
// How long a call waits for another one to end.
define('ELEV_ATTENTE_VERROU', 60);

// The program's call: the spent-check key (its hash) when the hash is the
// program's and the time recent; 'perime' when the hash is the program's
// but its time is too far from now; null otherwise.
function elev_appel_du_programme()
{
    global $cle_installation;
    $cle = isset($cle_installation) ? (string)$cle_installation : '';
    $t = isset($_GET['t']) ? $_GET['t'] : '';
    $jeton = isset($_GET['jeton']) ? $_GET['jeton'] : '';
    if (strlen($cle) < 32 || !is_string($t) || !is_string($jeton) || !ctype_digit($t) || strlen($t) > 12
        || !hash_equals(hash_hmac('sha256', 'install|' . $t, $cle), strtolower($jeton))) {
        return null;
    }
    if (abs(time() - (int)$t) > ELEV_VALIDITE_APPEL) {
        return 'perime';
    }
    return strtolower($jeton);
}

// The script's text is whole when its last line is the closing tag.
function elev_script_complet($texte)
{
    return $texte !== false && substr(rtrim($texte), -2) === '?>';
}

$elev_appel = elev_appel_du_programme();
if ($elev_appel === null) {
    elev_erreur_page(403, 'Acc&egrave;s refus&eacute; : les donn&eacute;es du site sont install&eacute;es par le '
        . 'programme d\'&eacute;levage. Si ce lien vient de lui, relancez la mise &agrave; jour depuis le programme '
        . '(apr&egrave;s une nouvelle installation du programme, recr&eacute;ez d\'abord le site).');
}
if ($elev_appel === 'perime') {
    elev_erreur_page(403, 'Acc&egrave;s refus&eacute; : ce lien d\'installation a expir&eacute; (il ne vaut que '
        . 'quelques minutes). Relancez la mise &agrave; jour depuis le programme ; si ce refus se r&eacute;p&egrave;te, '
        . 'v&eacute;rifiez la date et l\'heure de l\'ordinateur.');
}

$db = elev_connexion();
$verrou = mysqli_query($db, "SELECT GET_LOCK(CONCAT(DATABASE(), '.elev_installation'), " . ELEV_ATTENTE_VERROU . ')');
if (!$verrou || (string)mysqli_fetch_row($verrou)[0] !== '1') {
    elev_erreur_page(503, 'Une mise &agrave; jour des donn&eacute;es est d&eacute;j&agrave; en cours. '
        . 'R&eacute;essayez dans un instant.');
}

// The address is spent before anything else is done, whatever comes of the
// data: a second call of it, even one that waited for the lock, is refused.
// Hashes too old to be accepted again are forgotten.
if (!mysqli_query($db, 'CREATE TABLE IF NOT EXISTS `elev_appels_installation` (`jeton` CHAR(64) NOT NULL PRIMARY KEY, '
        . '`moment` BIGINT NOT NULL) ENGINE=InnoDB DEFAULT CHARSET=latin1')) {
    elev_erreur_base('elev_appels_installation : ' . mysqli_error($db));
}
$elev_oubli = mysqli_prepare($db, 'DELETE FROM `elev_appels_installation` WHERE `moment` < ?');
$elev_avant = (string)(time() - 2 * ELEV_VALIDITE_APPEL);
if (!$elev_oubli || !mysqli_stmt_bind_param($elev_oubli, 's', $elev_avant) || !mysqli_stmt_execute($elev_oubli)) {
    elev_erreur_base('elev_appels_installation : ' . mysqli_error($db));
}
$elev_depense = mysqli_prepare($db, 'INSERT INTO `elev_appels_installation` VALUES (?, ?)');
$elev_moment = (string)$_GET['t'];
if (!$elev_depense || !mysqli_stmt_bind_param($elev_depense, 'ss', $elev_appel, $elev_moment)) {
    elev_erreur_base('elev_appels_installation : ' . mysqli_error($db));
}
if (!mysqli_stmt_execute($elev_depense)) {
    if (mysqli_stmt_errno($elev_depense) !== 1062) {
        elev_erreur_base('elev_appels_installation : ' . mysqli_stmt_error($elev_depense));
    }
    elev_erreur_page(403, 'Acc&egrave;s refus&eacute; : ce lien d\'installation a d&eacute;j&agrave; servi. '
        . 'Pour installer de nouveau les donn&eacute;es, relancez la mise &agrave; jour depuis le programme.');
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
    $elev_script = @file_get_contents($script);
    if (!elev_script_complet($elev_script)) {
        $elev_erreurs[] = 'Le script de donn' . "\xE9" . 'es est incomplet (envoi interrompu ?).';
    } elseif (!mysqli_begin_transaction($db)) {
        elev_erreur_base(mysqli_error($db));
    } else {
        // A script that does not parse (cut inside a text that ends in the
        // closing tag) or that fails at run time changes nothing either; the reason goes
        // to the server's log only, as it names the server's folders.
        try {
            eval('?>' . $elev_script);
        } catch (Throwable $e) {
            error_log('Site de l\'elevage : ' . get_class($e) . ' : ' . $e->getMessage());
            $elev_erreurs[] = "Le script de donn\xE9es ne peut pas \xEAtre ex\xE9cut\xE9 (envoi interrompu ?).";
        }
        unset($elev_script);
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
