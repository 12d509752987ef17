<?php
//******************************
// Configuration du site       *
// Écrite par ZembKennel       *
//******************************
// --------------------------------------------------------
// Paramètres de connexion locale
// --------------------------------------------------------
global $theme, $base_serveur, $base_utilisateur, $base_mdp, $base_nom, $titreaccueil, $photoaccueil, $titrephotoaccueil, $texteaccueil;
global $titre,$adresse1, $adresse2, $codepostal, $ville, $tel_fixe ,$tel_mobile, $email, $siteweb;
// Les valeurs suivent __halt_compiler(), que PHP ne lit pas : une ligne
// « nom=valeur » chacune, la valeur en hexadécimal (octets Windows-1252),
// puis la ligne « fin ». Ce fichier se les relit : une copie coupée en route
// n'en montre rien, même dans un message d'erreur, et sans sa ligne « fin »
// elle s'arrête ici sans rien définir.
$elev_texte = (string)@file_get_contents(__FILE__);
$elev_texte = (string)substr($elev_texte, (int)strrpos($elev_texte, "\n__halt_compiler()"));
if (!preg_match('/\nfin\r?\n?$/', $elev_texte)) {
    unset($elev_texte);
    return;
}
$elev_valeurs = array();
preg_match_all('/^([a-z0-9_]+)=((?:[0-9a-f]{2})*)\r?$/m', $elev_texte, $elev_paires, PREG_SET_ORDER);
foreach ($elev_paires as $elev_paire) {
    $elev_valeurs[$elev_paire[1]] = hex2bin($elev_paire[2]);
}
$base_serveur = $elev_valeurs['base_serveur']; // serveur de la base de données
$base_utilisateur = $elev_valeurs['base_utilisateur']; // nom d'utilisateur
$base_mdp = $elev_valeurs['base_mdp']; // mot de passe
$base_nom = $elev_valeurs['base_nom']; // nom de la base de données
$nuke_url = $elev_valeurs['nuke_url']; // adresse du site
$theme = $elev_valeurs['theme']; // thème du site
$chemin_medias = "./medias/"; // répertoire des photos
$titreaccueil = $elev_valeurs['titreaccueil'];
$photoaccueil = $elev_valeurs['photoaccueil'];
$titrephotoaccueil = $elev_valeurs['titrephotoaccueil'];
$texteaccueil = $elev_valeurs['texteaccueil'];
//$texteaccueil = htmlentities($texteaccueil, ENT_QUOTES, mb_detect_encoding($texteaccueil));
$texteaccueil = str_replace(CHR(13).CHR(10),"<br />",$texteaccueil);
$titre = $elev_valeurs['titre'];
$adresse1 = $elev_valeurs['adresse1'];
$adresse2 = $elev_valeurs['adresse2'];
$codepostal = $elev_valeurs['codepostal'];
$ville = $elev_valeurs['ville'];
$tel_fixe = $elev_valeurs['tel_fixe'];
$tel_mobile = $elev_valeurs['tel_mobile'];
$email = $elev_valeurs['email'];
$siteweb = $elev_valeurs['siteweb'];
$geolocalisation = $elev_valeurs['geolocalisation'];
$numero_eleveur = $elev_valeurs['numero_eleveur'];
$numero_siret = $elev_valeurs['numero_siret'];
$cle_installation = $elev_valeurs['cle_installation']; // clé de la page d'installation
unset($elev_texte, $elev_valeurs, $elev_paires, $elev_paire);
__halt_compiler();
base_serveur=6c6f63616c686f7374
base_utilisateur=726f6f74
base_mdp=
base_nom=656c6576616765
nuke_url=687474703a2f2f6c6f63616c686f73742f656c6576616765
theme=4e6174757265
titreaccueil=4269656e76656e75652061752056616c2064274f72
photoaccueil=2e5c696d616765735c636869656e2e6a7067
titrephotoaccueil=4f6e64696e652c203320616e73
texteaccueil=4265726765727320616c6c656d616e64732064657075697320313939302e0d0a4368696f747320646973706f6e69626c65732e
titre=c96c65766167652064752056616c2064274f72
adresse1=33206368656d696e20646573205072e973
adresse2=4c6965752d646974208c696c6c6574
codepostal=3430313030
ville=446178
tel_fixe=3035203538203030203030203030
tel_mobile=3036203030203030203030203030
email=636f6e746163744076616c646f722e6672
siteweb=7777772e76616c646f722e6672
geolocalisation=536f7274696520382c207075697320e020676175636865
numero_eleveur=452d31323334
numero_siret=3132332034353620373839203030303132
cle_installation=61616161616161616161616161616161616161616161616161616161616161616161616161616161616161616161616161616161616161616161616161616161
fin
