<?php
//******************************
// Configuration du site       *
// Écrite par ZembKennel       *
//******************************
// --------------------------------------------------------
// Paramètres de connexion locale
// --------------------------------------------------------
global $theme, $base_serveur, $base_utilisateur, $base_mdp, $base_nom, $titreaccueil, $photoaccueil, $titrephotoaccueil, $texteaccueil;
global $titre,$adresse1, $adresse2, $codepostal, $ville, $tel_fixe ,$tel_mobile, $email, $siteweb, $numero_eleveur;
$base_serveur = 'sql.valdor.fr'; // serveur de la base de données
$base_utilisateur = 'valdor'; // nom d'utilisateur
$base_mdp = 's3cret'; // mot de passe
$base_nom = 'valdor_site'; // nom de la base de données
$titreaccueil = 'Bienvenue au Val d\'Or';
$photoaccueil = '.\\images\\chien.jpg';
$titrephotoaccueil = 'Ondine, 3 ans';
$texteaccueil = 'Bergers allemands depuis 1990.
Chiots disponibles.';
//$texteaccueil = htmlentities($texteaccueil, ENT_QUOTES, mb_detect_encoding($texteaccueil));
$texteaccueil = str_replace(CHR(13).CHR(10),"<br />",$texteaccueil);
$titre = 'Élevage du Val d\'Or';
$adresse1 = '3 chemin des Prés';
$adresse2 = 'Lieu-dit Œillet';
$codepostal = '40100';
$ville = 'Dax';
$geolocalisation = 'Sortie 8, puis à gauche';
$tel_fixe = '05 58 00 00 00';
$tel_mobile = '06 00 00 00 00';
$numero_eleveur = 'E-1234';
$email = 'contact@valdor.fr';
$siteweb = 'www.valdor.fr';
if (isset($_GET["themeNPDS"])) {
$theme = in_array($_GET["themeNPDS"], array('Doridiro', 'Nature'), true) ? $_GET["themeNPDS"] : 'Nature';
} else {
$theme = 'Nature';
}
$cle_installation = 'bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb'; // clé de la page d'installation
?>
