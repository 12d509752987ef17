<?php
// How a page ends on a failure: a plain message in French with its own
// status, never PHP's message nor the server's folders.
//
// The breeder may change admin/connexion.inc.php, and an upgrade keeps a
// changed copy as it stands, whichever release it came from: the first
// releases' connexion.inc.php has none of these functions, the later ones
// define them. So they live here, each defined only where no such copy did,
// and the install page, which calls them itself, loads this file after the
// connection include. This file lies in the program's folder admin/, whose
// shipped files the program puts back whenever they are missing from the
// template's copy.

// Ends the page with a plain message in French and the given status; what
// the page had written so far is dropped. $message is HTML.
if (!function_exists('elev_erreur_page')) {
    function elev_erreur_page($statut, $message)
    {
        while (ob_get_level() > 0) {
            ob_end_clean();
        }
        http_response_code($statut);
        header('Content-Type: text/html; charset=windows-1252');
        echo '<!DOCTYPE html><html><head><meta charset="windows-1252"><title>Erreur</title></head><body>';
        echo '<p>' . $message . '</p></body></html>';
        exit;
    }
}

// A database failure: visitors are told that the site is unavailable, never
// why (the reason names the database, its user and its host); the server's
// own log keeps the reason for the webmaster.
if (!function_exists('elev_erreur_base')) {
    function elev_erreur_base($raison)
    {
        error_log('Site de l\'elevage : ' . $raison);
        elev_erreur_page(500, 'Le site est momentan&eacute;ment indisponible. Veuillez r&eacute;essayer plus tard.');
    }
}
